#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;

// A document for the system print dialog.
struct PrintJob {
    QString name;                // the job name the dialog and the spooler show
    QPageLayout proposedLayout;  // the page format the dialog opens with
    // The document's bytes (PDF) for the page layout the dialog asks for; a document that has
    // one fixed format gives the same bytes for every layout.
    std::function<QByteArray(const QPageLayout&)> documentBytes;
    // Paints the same document onto a printer's pages (full page, no margins of its own).
    std::function<void(QPagedPaintDevice&)> paint;
};

// The operating system's print dialog, from which the user prints or saves a document. The
// real one lives in the ui library; tests record the jobs.
class PrintDialogBridge {
  public:
    virtual ~PrintDialogBridge() = default;
    // Opens the dialog for the job; finishes when the dialog has closed, whatever its outcome.
    virtual QCoro::Task<> showPrintDialog(PrintJob job) = 0;
};
