#pragma once

#include <QWidget>

// The small secondary window opened by the "sub_window" command line: a top bar with its
// title over a fixed line of text. It reads no state.
class SmartOvelin : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kDefaultTitle = QStringLiteral("Smart Ovelin");

    explicit SmartOvelin(const QString& title, QWidget* parent = nullptr);
    QString title() const { return title_; }

  private:
    QString title_;
};
