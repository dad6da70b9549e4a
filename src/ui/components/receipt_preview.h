#pragma once

#include "platform/navigator.h"

#include <QByteArray>
#include <QImage>
#include <QScrollArea>
#include <functional>

class QLabel;

// The paper a 58 mm receipt printer would print for ESC/POS bytes, one screen pixel per
// printer dot, scrolling when it is longer than the space it has. The picture comes from
// the same reader and renderer as the command-line receipt preview.
class ReceiptPreview : public QScrollArea {
    Q_OBJECT
  public:
    explicit ReceiptPreview(QWidget* parent = nullptr);

    void setBytes(const QByteArray& bytes);
    const QImage& image() const { return image_; }
    QLabel* paper() const { return paper_; }

  private:
    QImage image_;
    QLabel* paper_;
};

// A dialog body with the preview of a receipt and, when `print` is given, a "Print" button
// that closes the dialog and prints; "Close" only closes.
class ReceiptPreviewDialog : public QWidget {
    Q_OBJECT
  public:
    // `handle` is the dialog's own, so its buttons close exactly it through `navigator`.
    ReceiptPreviewDialog(DialogHandle handle, Navigator& navigator, const QByteArray& bytes,
                         std::function<void()> print, QWidget* parent = nullptr);

    ReceiptPreview* preview() const { return preview_; }

  private:
    ReceiptPreview* preview_;
};
