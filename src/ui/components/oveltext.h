#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class TextEditingController;
class QLabel;

struct OveltextBorder {
    QColor color = QColor(0xBD, 0xBD, 0xBD);
    int width = 1;
    static OveltextBorder transparent() { return {Qt::transparent, 0}; }
};

struct OveltextOptions {
    QString hintText;
    bool isNumber = false;             // ask for the numeric keyboard
    std::optional<QString> labelText;  // no label line when empty
};

// A text-entry box with an optional grey label above it, bound both ways to a text-editing
// controller, so the on-screen keyboard and this field edit the same text.
class Oveltext : public QWidget {
    Q_OBJECT
  public:
    Oveltext(OveltextBorder border, std::shared_ptr<TextEditingController> controller,
             OveltextOptions options = {}, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QLabel* label() const { return label_; }
    const std::shared_ptr<TextEditingController>& controller() const { return controller_; }

  private:
    void pullFromController();

    std::shared_ptr<TextEditingController> controller_;
    QLineEdit* field_ = nullptr;
    QLabel* label_ = nullptr;
    bool pushing_ = false;
};
