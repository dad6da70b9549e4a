/*
 * Lays out a payment keypad and reports what was pressed through signals, keeping no amount of its
 * own. Clicks and keyboard input end in the same signals, so a listener need not tell them apart.
 * The child buttons refuse the focus, which keeps key events coming to the keypad itself, where
 * keyPressEvent() maps them.
 */
#include "components/numeric_keypad.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/ovelbtn.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
QToolButton* makeKey(QWidget* parent) {
    auto* key = new QToolButton(parent);
    key->setAutoRaise(true);
    key->setCursor(Qt::PointingHandCursor);
    key->setFocusPolicy(Qt::NoFocus);  // the keypad keeps the focus for Enter
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    key->setMinimumSize(72, 56);
    return key;
}
}  // namespace

NumericKeypad::NumericKeypad(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);

    QFont digitFont = font();
    digitFont.setPointSize(22);
    digitFont.setBold(true);
    for (int digit = 0; digit <= 9; ++digit) {
        QToolButton* key = makeKey(this);
        key->setText(QString::number(digit));
        key->setFont(digitFont);
        key->setStyleSheet(QStringLiteral("QToolButton { color: black; }"));
        connect(key, &QToolButton::clicked, this, [this, digit] { Q_EMIT digitPressed(digit); });
        digits_.append(key);
        // Digits 1 to 9 fill three rows of three: 5 gives row 4 / 3 = 1 and column 4 % 3 = 1. Zero
        // does not fit this formula and is placed after the loop, under the 8.
        if (digit > 0) {
            grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
        }
    }
    grid->addWidget(digits_[0], 3, 1);

    OvelbtnStyle okStyle;
    okStyle.borderRadius = 40;
    okStyle.height = 48;
    QFont okFont = font();
    okFont.setPointSize(14);
    okFont.setBold(true);
    okStyle.labelFont = okFont;
    ok_ = new Ovelbtn(
        QStringLiteral("OK"), [this] { Q_EMIT confirmPressed(); }, okStyle, this);
    ok_->setFocusPolicy(Qt::NoFocus);
    // The wrapper gives OK its own margins and centres it vertically; placed straight in the grid
    // it could not have them without changing the other keys.
    auto* okCell = new QWidget(this);
    auto* okLayout = new QVBoxLayout(okCell);
    okLayout->setContentsMargins(8, 4, 8, 4);
    okLayout->addWidget(ok_, 0, Qt::AlignVCenter);
    grid->addWidget(okCell, 3, 0);

    QToolButton* backspace = makeKey(this);
    backspace->setIcon(materialQIcon(QStringLiteral("backspace"), QColor(Qt::red), 32));
    backspace->setIconSize(QSize(32, 32));
    backspace->setAccessibleName(QStringLiteral("backspace"));
    // A long press on backspace does nothing; only a tap removes a character.
    auto pressedAt = std::make_shared<QElapsedTimer>();
    // Both lambdas share the timer, so it lives as long as either connection. A button emits
    // pressed before clicked, so a tap is timed from its own press.
    connect(backspace, &QToolButton::pressed, this, [pressedAt] { pressedAt->start(); });
    connect(backspace, &QToolButton::clicked, this, [this, pressedAt] {
        const int hold = QGuiApplication::styleHints()->mousePressAndHoldInterval();
        // With a hold interval of 800 ms, a click after 799 ms removes a character and one after
        // 800 ms does not. The isValid() test comes first because elapsed() has no meaning on a
        // timer that was never started.
        if (pressedAt->isValid() && pressedAt->elapsed() >= hold) {
            return;
        }
        Q_EMIT backspacePressed();
    });
    backspace_ = backspace;
    grid->addWidget(backspace, 3, 2);
}

// Index and digit agree because the constructor appends 0 to 9 in order; a number outside that
// range gives null.
QWidget* NumericKeypad::digitKey(int digit) const {
    return digits_.value(digit);
}

void NumericKeypad::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT confirmPressed();
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::AltModifier)) {
        // Alt with a digit is the dialog's shortcut, not a digit.
        Q_EMIT digitPressed(key - Qt::Key_0);
    } else if (key == Qt::Key_Period) {
        Q_EMIT pointPressed();
    } else if (key == Qt::Key_Backspace) {
        Q_EMIT backspacePressed();
    } else {
        // The base class ignores the key, which lets it travel on to the parent; Alt with a digit
        // leaves the keypad this way.
        QWidget::keyPressEvent(event);
    }
}
