#pragma once

#include <QFont>
#include <QLabel>

// The label's font made just small enough for `text` to fit `width` pixels, never below a
// few pixels; the font itself when it fits already.
QFont fontToFit(const QFont& font, const QString& text, int width);

// A one-line label that never cuts its text: when the layout gives it less width than the
// text needs, the text is drawn in a smaller font instead. For amounts, whose every digit
// counts.
class FittingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit FittingLabel(QWidget* parent = nullptr);

    // The font the text is drawn in at the label's present width.
    QFont fittedFont() const;
    // Narrow: the label shrinks its text rather than push its neighbours out of the layout.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
