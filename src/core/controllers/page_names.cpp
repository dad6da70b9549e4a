/*
 * Matches page names to the shell's pages and switches between them.
 */
#include "controllers/page_names.h"

#include "controllers/functionality_controller.h"

namespace Pages {

QString resolve(const QString& name) {
    for (const QString* page : {&kHome, &kDashboard, &kStats, &kOrders, &kSettings}) {
        if (name == *page)
            return *page;
    }
    return kDashboard;
}

void select(FunctionalityController& ui, const QString& page) {
    // Set before update(), so its listeners read the new page.
    ui.currentPage.set(page);
    ui.update();
}

}  // namespace Pages
