#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

#include "styles/colors.h"

struct OvelbtnStyle {
    QColor backgroundColor = AppPalette::primary();
    qreal borderRadius = 8;
    qreal height = 35;
    std::optional<qreal> width;  // as wide as the space allows when empty
    QColor labelColor = Qt::white;
    std::optional<QFont> labelFont;  // the toolkit's default size and weight when empty
};

// A rectangular button with a centred label; a tap anywhere on it runs the action.
class Ovelbtn : public QAbstractButton {
    Q_OBJECT
  public:
    Ovelbtn(const QString& label, std::function<void()> action, OvelbtnStyle style = {},
            QWidget* parent = nullptr);

    const OvelbtnStyle& style() const { return style_; }
    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OvelbtnStyle style_;
};
