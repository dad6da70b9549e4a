#pragma once

#include <QFrame>

class CountUpLabel;
class QLabel;

// A key-figure card: the figure counting up, its title, an icon in a tinted circle and an
// optional footnote.
class HomeContainer : public QFrame {
    Q_OBJECT
  public:
    // `value` holds a whole number as text; `icon` is a Material icon name; an empty
    // `subtitle` shows no footnote.
    HomeContainer(const QString& title, const QString& value, const QString& icon,
                  const QString& subtitle = {}, QWidget* parent = nullptr);

    CountUpLabel* valueLabel() const { return value_; }
    void setValue(const QString& value);
    QString title() const;
    // Null when the card has no footnote.
    QLabel* subtitleLabel() const { return subtitle_; }

  private:
    CountUpLabel* value_;
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
};
