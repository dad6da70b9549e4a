/*
 * Builds an on-screen keyboard from a table of key names and turns each click into an edit of a
 * shared text controller. A click goes to press(), which either edits the controller or flips
 * shift; no text field is touched directly. The panel around it holds a close arrow, creates the
 * keyboard when it is first shown or asked for, and keeps that one from then on.
 */
#include "components/keyboard_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/sidebar_menu_item.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "logging.h"
#include "sale/sale_screen_actions.h"
#include "styles/icons.h"

namespace {
const QString kBackspace = QStringLiteral("backspace");
const QString kSpace = QStringLiteral("space");
const QString kShift = QStringLiteral("shift");

// Each row holds 11 entries, and an entry's place in the table is its place in the grid, so a row
// of another length would leave the columns uneven. An entry is also the name handed to press()
// and, after "key_", the button's object name.
const QList<QStringList>& keyRows() {
    static const QList<QStringList> rows{
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"},
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", kBackspace},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l", ".", "@"},
        {kShift, "z", "x", "c", "v", "b", "n", "m", ",", "/", kSpace},
    };
    return rows;
}
}  // namespace

OnScreenKeyboard::OnScreenKeyboard(std::shared_ptr<TextEditingController> controller,
                                   QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    setFixedHeight(300);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);
    const QList<QStringList>& rows = keyRows();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString key = rows[r][c];
            auto* button = new QPushButton(this);
            button->setFocusPolicy(Qt::NoFocus);  // the search field keeps the focus
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            button->setObjectName(QStringLiteral("key_") + key);
            if (key == kBackspace || key == kShift || key == kSpace) {
                const QString symbol = key == kSpace   ? QStringLiteral("space_bar")
                                       : key == kShift ? QStringLiteral("arrow_upward")
                                                       : QStringLiteral("backspace");
                button->setIcon(materialQIcon(symbol, Qt::black, 22));
            } else {
                button->setText(key);
                // Keys that show an icon are left out of this list, so relabel() never puts a
                // caption on them.
                characterKeys_.append({key, button});
            }
            button->setStyleSheet(QStringLiteral(
                "QPushButton { background: white; border: 1px solid #DDDDDD; border-radius: 6px;"
                " font-size: 16px; } QPushButton:pressed { background: #E8E8E8; }"));
            // The key is captured by value because the loop's variable is gone by the time of a
            // click.
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, r, c);
        }
    }
}

void OnScreenKeyboard::press(const QString& key) {
    qCInfo(lcSale).noquote() << key;
    if (key == kBackspace) {
        controller_->backspace();
    } else if (key == kShift) {
        shifted_ = !shifted_;
        relabel();
    } else if (key == kSpace) {
        controller_->insert(QStringLiteral(" "));
    } else {
        // Shift lasts for one character key: shift, a, b gives "Ab". The flag is read before it is
        // cleared, since the insert below still needs it. A digit uses shift up too, although
        // toUpper() leaves "1" as it is; space and backspace leave shift on.
        const bool upper = shifted_;
        shifted_ = false;
        relabel();
        controller_->insert(upper ? key.toUpper() : key);
    }
}

void OnScreenKeyboard::relabel() {
    for (const auto& [key, button] : std::as_const(characterKeys_)) {
        button->setText(shifted_ ? key.toUpper() : key);
    }
}

KeyboardPanel::KeyboardPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* close = new SidebarMenuItem(
        materialIcon(firstFrameIcons().first()),
        [] { sale::hideKeyboardPanel(Registry::get<FunctionalityController>()); }, this);
    close->setObjectName(QStringLiteral("closeKeyboard"));
    top->addWidget(close);
    layout->addLayout(top);
    setStyleSheet(QStringLiteral("KeyboardPanel { background: #ECECEC; }"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
}

OnScreenKeyboard* KeyboardPanel::keyboard() {
    if (!keyboard_) {
        // The controller is read once, here, so the keyboard goes on editing the one that was
        // current when it was built.
        keyboard_ = new OnScreenKeyboard(
            Registry::get<FunctionalityController>().searchController.value(), this);
        layout()->addWidget(keyboard_);
    }
    return keyboard_;
}

void KeyboardPanel::setVisible(bool visible) {
    if (visible) {
        keyboard();  // before showing, so that it is shown with the panel
    }
    QWidget::setVisible(visible);
}

QList<MaterialIconRequest> KeyboardPanel::firstFrameIcons() {
    return {{QStringLiteral("keyboard_arrow_down"), Qt::black, 28}};
}
