/*
 * Hands each print job to a dialog from the print module, which is loaded for the first job and
 * whose dialog is kept for later ones.
 */
#include "platform/module_print_dialog.h"

#include "platform/modules.h"
#include "platform/print_module.h"
#include "ui_logging.h"

ModulePrintDialog::ModulePrintDialog(QString moduleName) : moduleName_(std::move(moduleName)) {}

ModulePrintDialog::~ModulePrintDialog() = default;

QCoro::Task<> ModulePrintDialog::showPrintDialog(PrintJob job) {
    // After a failed load dialog_ is still null, so the next job tries again.
    if (!dialog_) {
        QString error;
        if (auto* module = loadModule<PrintModule>(moduleName_, error)) {
            dialog_ = module->createPrintDialog();
        } else {
            qCWarning(lcUi).noquote()
                << QStringLiteral("Cannot print \"%1\": the print module could not be loaded (%2)")
                       .arg(job.name, error);
            co_return;
        }
    }
    co_await dialog_->showPrintDialog(std::move(job));
}
