/*
 * Shows ESC/POS receipt bytes as a picture in a scroll area, and wraps that area in a dialog body
 * with buttons. setBytes() reads the bytes into a document, renders it to an image and gives the
 * paper label exactly the image's size, so a long receipt scrolls. The dialog fills its preview
 * once, in the constructor, and its buttons close it by handle through the navigator, which must
 * outlive it.
 */
#include "components/receipt_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/navigator.h"
#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"
#include "styles/colors.h"
#include "ui_logging.h"

ReceiptPreview::ReceiptPreview(QWidget* parent) : QScrollArea(parent), paper_(new QLabel) {
    setObjectName(QStringLiteral("receiptPreview"));
    paper_->setObjectName(QStringLiteral("receiptPaper"));
    paper_->setContentsMargins(0, 0, 0, 0);
    setWidget(paper_);
    // The scroll area leaves the label's size alone, so the picture is not stretched to the
    // viewport. In return setBytes() must resize the label itself after each new picture.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("#receiptPreview { background: #EEEEEE; }"));
    // The paper's width and a scroll bar beside it; as tall as the window allows.
    setFixedWidth(384 + 24);
    setMinimumHeight(360);
}

void ReceiptPreview::setBytes(const QByteArray& bytes) {
    const preview::Document document = preview::readEscPos(bytes);
    // Warnings do not stop the preview: they are logged and the document is drawn all the same.
    for (const QString& warning : document.warnings) {
        qCWarning(lcUi).noquote() << "Receipt preview:" << warning;
    }
    image_ = preview::renderImage(document);
    paper_->setPixmap(QPixmap::fromImage(image_));
    paper_->resize(image_.size());
}

ReceiptPreviewDialog::ReceiptPreviewDialog(DialogHandle handle, Navigator& navigator,
                                           const QByteArray& bytes, std::function<void()> print,
                                           QWidget* parent)
    : QWidget(parent), preview_(new ReceiptPreview(this)) {
    setObjectName(QStringLiteral("receiptPreviewDialog"));
    preview_->setBytes(bytes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, [&navigator, handle] { navigator.close(handle); });
    // An empty std::function tests false, and the dialog then has only "Close".
    if (print) {
        auto* printButton = new QPushButton(QStringLiteral("Print"), this);
        buttons->addWidget(printButton);
        connect(printButton, &QPushButton::clicked, this,
                [&navigator, handle, print = std::move(print)] {
                    // Closing may delete this dialog; the action was copied into the lambda.
                    const auto action = print;
                    navigator.close(handle);
                    action();
                });
    }
    // Finds the buttons among the dialog's descendants, so it has to run after they are created.
    // One added below this loop would miss the styling.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; }")
                                  .arg(AppPalette::primary().name()));
    }
    layout->addLayout(buttons);
}
