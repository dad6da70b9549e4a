#pragma once

#include <QList>
#include <QWidget>
#include <memory>

struct MaterialIconRequest;

class QPushButton;
class TextEditingController;

// An on-screen alphanumeric keyboard that edits a text-editing controller exactly as typing
// would: keys insert at the cursor, backspace deletes before it. Each key goes to the console.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
  public:
    explicit OnScreenKeyboard(std::shared_ptr<TextEditingController> controller,
                              QWidget* parent = nullptr);

    // What a press of the key does: a character, "space" or "backspace".
    void press(const QString& key);

  private:
    // Letter keys show capitals while shift is on.
    void relabel();

    std::shared_ptr<TextEditingController> controller_;
    bool shifted_ = false;
    QList<std::pair<QString, QPushButton*>> characterKeys_;
};

// The panel under the product area: a row with the close arrow, then the keyboard (300 px),
// attached to the shared search text. The keyboard's keys are built when the panel is first
// shown (or asked for), not with the sale screen.
class KeyboardPanel : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons();

    explicit KeyboardPanel(QWidget* parent = nullptr);
    OnScreenKeyboard* keyboard();
    void setVisible(bool visible) override;

  private:
    OnScreenKeyboard* keyboard_ = nullptr;
};
