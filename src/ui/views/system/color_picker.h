#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
struct MaterialSwatch;

// A round colour swatch; the selected one carries a check mark.
class ColorSwatchButton : public QAbstractButton {
    Q_OBJECT
  public:
    ColorSwatchButton(const QColor& color, bool selected, int diameter, QWidget* parent = nullptr);
    QColor color() const { return color_; }
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {diameter_, diameter_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    bool selected_;
    int diameter_;
};

// The Material colour picker: the Primary or the Accent swatches, and under them the shades
// of the selected colour. Choosing a swatch or a shade announces the new colour; the owner
// decides what is selected and hands it back with setColor().
class ColorPicker : public QWidget {
    Q_OBJECT
  public:
    enum class SwatchSet { Primary, Accent };

    explicit ColorPicker(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    SwatchSet swatchSet() const { return set_; }
    void showSwatchSet(SwatchSet set);

    QPushButton* accentTab() const { return accentTab_; }
    QList<ColorSwatchButton*> swatchButtons() const { return swatches_; }
    QList<ColorSwatchButton*> shadeButtons() const { return shades_; }
    QLabel* shadeHeading() const { return shadeHeading_; }

  Q_SIGNALS:
    void colorChosen(const QColor& color);

  private:
    const QList<MaterialSwatch>& currentSwatches() const;
    void rebuild();

    QColor color_;
    SwatchSet set_ = SwatchSet::Primary;
    QPushButton* primaryTab_;
    QPushButton* accentTab_;
    QLabel* shadeHeading_ = nullptr;
    QGridLayout* swatchGrid_;
    QGridLayout* shadeGrid_;
    QList<ColorSwatchButton*> swatches_;
    QList<ColorSwatchButton*> shades_;
};
