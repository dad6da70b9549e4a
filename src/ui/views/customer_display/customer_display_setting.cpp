/*
 * Shows one stored yes-or-no preference as a toggle: a flip is written at once, and the toggle is
 * read back whenever the widget is shown. It neither opens nor closes the display;
 * CustomerDisplayLauncher::applyStartPreference() reads the same key.
 */
#include "views/customer_display/customer_display_setting.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "display/customer_display_switch.h"
#include "preferences/local_preferences.h"
#include "styles/colors.h"
#include "views/system/toggle_switch.h"

CustomerDisplaySetting::CustomerDisplaySetting(LocalPreferences& preferences, QWidget* parent)
    : QWidget(parent),
      preferences_(preferences),
      toggle_(new ToggleSwitch(AppPalette::primary(), this)) {
    setObjectName(QStringLiteral("customerDisplaySetting"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Customer display"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto* caption = new QLabel(
        QStringLiteral("Open the customer display at every start (on the second screen when "
                       "there is one). The menu at the top right opens it any time."),
        this);
    caption->setWordWrap(true);
    caption->setMaximumWidth(220);
    caption->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
    layout->addWidget(caption);
    toggle_->setObjectName(QStringLiteral("customerDisplayAtStart"));
    layout->addWidget(toggle_, 0, Qt::AlignLeft);
    // Takes the spare height, so the title, caption and toggle stay together at the top.
    layout->addStretch();
    connect(toggle_, &ToggleSwitch::toggled, this,
            [this](bool on) { preferences_.write(CustomerDisplaySwitch::kOpenAtStart, on); });
}

void CustomerDisplaySetting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Holds back the toggle's signals until the function ends, so loading the stored value is not
    // taken for a flip and written again.
    const QSignalBlocker quiet(toggle_);
    // A preference never written shows as off, the same default the launcher uses.
    toggle_->setChecked(preferences_.readBool(CustomerDisplaySwitch::kOpenAtStart).value_or(false));
}
