#pragma once

#include <QWidget>

// The one application window: no system title bar or system buttons (the application draws
// its own), resizable by dragging its edges while it is neither maximised nor full screen
// (then the root screen fills it to the edges). It shows one root screen at a time.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize kInitialSize{1200, 800};

    explicit MainWindow(QWidget* parent = nullptr);
    // Shows `root`, discarding the previous one.
    void setRoot(QWidget* root);
    QWidget* root() const { return root_; }

  protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Qt::Edges edgesAt(const QPoint& position) const;
    bool fillsTheScreen() const;

    QWidget* root_ = nullptr;
};
