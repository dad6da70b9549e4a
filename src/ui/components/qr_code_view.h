#pragma once

#include <QWidget>

#include "auth/qr_code.h"

// A QR code drawn black on white, in whole-pixel modules centred in a square of the given
// side, the rest left white as its quiet zone.
class QrCodeView : public QWidget {
    Q_OBJECT
  public:
    explicit QrCodeView(int side, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QrMatrix matrix_;
};
