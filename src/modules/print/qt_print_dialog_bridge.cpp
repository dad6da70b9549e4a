#include "qt_print_dialog_bridge.h"

#include <qcoro/qcorosignal.h>
#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

QCoro::Task<> QtPrintDialogBridge::showPrintDialog(PrintJob job) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(job.name);
    printer->setPageLayout(job.proposedLayout);

    // Deleted only after its answer has been read: the answer arrives queued, and a dialog
    // deleted on close would take it along, so the job would never print.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("Print %1").arg(job.name));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) {
        dialog->deleteLater();
    }
    if (result != QDialog::Accepted) {
        co_return;
    }
    // The document has one format whatever the dialog chose: A4 pages painted edge to edge.
    QPageLayout fixed = job.proposedLayout;
    fixed.setMargins(QMarginsF());
    printer->setFullPage(true);
    printer->setPageLayout(fixed);
    job.paint(*printer);
}
