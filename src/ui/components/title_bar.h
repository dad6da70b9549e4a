#pragma once

#include <QList>
#include <QWidget>

struct AssetPicture;
struct MaterialIconRequest;

class FunctionalityController;
class QMenu;
class QToolButton;
class StoreController;

// The application's own title bar, 35 high, shaded from the primary colour to white: the
// application icon, the store's name (following the store holder), the menu and the window
// buttons. Dragging its free space moves the window.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons();
    static QList<AssetPicture> firstFramePictures();

    static constexpr int kHeight = 35;

    TitleBar(StoreController& store, FunctionalityController& ui, QWidget* parent = nullptr);

    QMenu* menu() const { return menu_; }
    // Puts `widget` (the shell's queue indicator) before the menu button.
    void addIndicator(QWidget* widget);
    QToolButton* menuButton() const { return menuButton_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QMenu* menu_;
    QToolButton* menuButton_;
};
