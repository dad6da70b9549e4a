/*
 * Draws a two-level colour chooser: main swatches under two tabs and, below them, the shades of
 * the swatch that holds the current colour. The constructor, setColor() and showSwatchSet() each
 * set their part of the state and call rebuild(), which throws the buttons away and makes new ones
 * from color_ and set_. A tap only emits colorChosen; the check mark moves when the owner answers
 * with setColor().
 */
#include "views/system/color_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "styles/colors.h"
#include "views/system/material_swatches.h"

namespace {
constexpr int kSwatchDiameter = 34;
constexpr int kShadeDiameter = 28;
constexpr int kColumns = 6;

// Deleting a layout item does not delete its widget, so both are deleted here. The loop ends on
// the null that takeAt() returns for an empty layout.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QPushButton* tab(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 4px 12px; border-radius: 12px; }"
                       "QPushButton:checked { background: %1; color: white; }")
            .arg(AppPalette::primary().name()));
    return button;
}
}  // namespace

ColorSwatchButton::ColorSwatchButton(const QColor& color, bool selected, int diameter,
                                     QWidget* parent)
    : QAbstractButton(parent), color_(color), selected_(selected), diameter_(diameter) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(color.name().toUpper());
}

void ColorSwatchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pulled in by one pixel so that the outline is not cut off at the widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(color_);
    painter.drawEllipse(circle);
    if (!selected_) {
        return;
    }
    // A check mark that stays readable on light and dark swatches.
    const bool light = color_.lightnessF() > 0.7;
    painter.setPen(
        QPen(light ? Qt::black : Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal d = circle.width();
    const QPointF origin = circle.topLeft();
    // The points are fractions of the circle, so the mark scales with it: a diameter of 34 gives d
    // = 32 and a first point 8.96 right of and 16.64 below the origin.
    const QPointF points[] = {origin + QPointF(d * 0.28, d * 0.52),
                              origin + QPointF(d * 0.44, d * 0.68),
                              origin + QPointF(d * 0.74, d * 0.36)};
    painter.drawPolyline(points, 3);
}

ColorPicker::ColorPicker(const QColor& color, QWidget* parent)
    : QWidget(parent),
      color_(color),
      primaryTab_(tab(QStringLiteral("Primary"), this)),
      accentTab_(tab(QStringLiteral("Accent"), this)),
      swatchGrid_(new QGridLayout),
      shadeGrid_(new QGridLayout) {
    // Opens on the accent tab if an accent swatch holds the colour; a colour found in neither set
    // leaves the default, Primary.
    for (const MaterialSwatch& swatch : materialAccentSwatches()) {
        if (swatch.contains(color)) {
            set_ = SwatchSet::Accent;
        }
    }
    auto* title = new QLabel(QStringLiteral("Select primary color"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    shadeHeading_ = new QLabel(QStringLiteral("Select color shade"), this);
    shadeHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto* tabs = new QHBoxLayout;
    tabs->addWidget(primaryTab_);
    tabs->addWidget(accentTab_);
    tabs->addStretch();
    connect(primaryTab_, &QPushButton::clicked, this,
            [this] { showSwatchSet(SwatchSet::Primary); });
    connect(accentTab_, &QPushButton::clicked, this, [this] { showSwatchSet(SwatchSet::Accent); });

    swatchGrid_->setSpacing(8);
    shadeGrid_->setSpacing(8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(tabs);
    layout->addLayout(swatchGrid_);
    layout->addSpacing(8);
    layout->addWidget(shadeHeading_);
    layout->addLayout(shadeGrid_);
    // Comes last because it uses the heading and both grids.
    rebuild();
}

const QList<MaterialSwatch>& ColorPicker::currentSwatches() const {
    return set_ == SwatchSet::Primary ? materialPrimarySwatches() : materialAccentSwatches();
}

void ColorPicker::setColor(const QColor& color) {
    color_ = color;
    rebuild();
}

// Leaves color_ alone: in a set that does not hold it no swatch is checked and the shades
// disappear, and going back to the first set brings both back.
void ColorPicker::showSwatchSet(SwatchSet set) {
    set_ = set;
    rebuild();
}

void ColorPicker::rebuild() {
    // Qt does not let the checked button of an exclusive group be unchecked directly, so it is the
    // call passing true that unchecks the other tab.
    primaryTab_->setChecked(set_ == SwatchSet::Primary);
    accentTab_->setChecked(set_ == SwatchSet::Accent);
    clear(swatchGrid_);
    clear(shadeGrid_);
    swatches_.clear();
    shades_.clear();
    // A tap rebuilds the swatches, so the tapped button must not be deleted in its own signal.
    const auto choose = [this](ColorSwatchButton* button) {
        // The colour is copied into the slot because the button may be gone when the queued call
        // runs.
        connect(
            button, &ColorSwatchButton::clicked, this,
            [this, chosen = button->color()] { Q_EMIT colorChosen(chosen); }, Qt::QueuedConnection);
    };
    const MaterialSwatch* selected = nullptr;
    const QList<MaterialSwatch>& swatches = currentSwatches();
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        const bool isSelected = swatches[i].contains(color_);
        if (isSelected) {
            selected = &swatches[i];
        }
        auto* button = new ColorSwatchButton(swatches[i].main, isSelected, kSwatchDiameter, this);
        choose(button);
        swatches_.append(button);
        // Fills rows of six: index 7 lands in row 1, column 1.
        swatchGrid_->addWidget(button, static_cast<int>(i / kColumns),
                               static_cast<int>(i % kColumns));
    }
    // Shades belong to a selected colour of this set; without one there is nothing to head.
    shadeHeading_->setVisible(selected != nullptr);
    if (!selected) {
        return;
    }
    for (qsizetype i = 0; i < selected->shades.size(); ++i) {
        const QColor& shade = selected->shades[i];
        // Comparing rgb() leaves alpha out, so only red, green and blue decide which shade is
        // checked.
        auto* button =
            new ColorSwatchButton(shade, shade.rgb() == color_.rgb(), kShadeDiameter, this);
        choose(button);
        shades_.append(button);
        shadeGrid_->addWidget(button, static_cast<int>(i / kColumns),
                              static_cast<int>(i % kColumns));
    }
}
