/*
 * Drives a WidgetNavigator over a bare 800 by 600 widget and reads the outcome from its queries,
 * its `closed` signal and the keyboard focus. Each test builds its own Fixture, so layers,
 * registered builders and roots do not carry over from one test to the next. A test shows a
 * request, keeps the returned DialogHandle when it must close that very layer, and then asks which
 * layers are left and what lies on top. Whatever ends by itself, such as a fade or a notification,
 * is awaited with the QTRY macros, which keep the event loop running.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include "navigation/floating_notification.h"
#include "navigation/widget_navigator.h"

// The widget navigator over a plain surface.
class TestNavigator : public QObject {
    Q_OBJECT

    struct Fixture {
        // The surface must stay declared before the navigator, which is constructed on a reference
        // to it. Members are destroyed in reverse, so the navigator also goes first.
        QWidget surface;
        WidgetNavigator navigator{surface};
        Fixture() {
            surface.resize(800, 600);
            surface.show();
            navigator.showRoot(new QLabel(QStringLiteral("root")));
        }
        // Takes surface coordinates. childAt finds the innermost visible widget at the point, so
        // the click lands on whichever layer covers it, and mapFrom converts the point for that
        // widget. A point over no child fails the check, but QVERIFY returns from this helper only
        // and the calling test goes on.
        void clickAt(QPoint point) {
            QWidget* target = surface.childAt(point);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&surface, point));
        }
    };

  private Q_SLOTS:
    void messageDialogShowsTitleOverMessageAndClosesOnAClickOutside() {
        Fixture f;
        QSignalSpy closed(&f.navigator, &Navigator::closed);
        f.navigator.show(
            MessageDialogRequest{QStringLiteral("NOT FOUND!"), QStringLiteral("12345")});
        QCOMPARE(f.navigator.openCount(), 1);
        // The newest layer is the last in the list. The title is searched for in the whole layer,
        // since topContent below is the message label alone.
        QWidget* layer = f.navigator.openWidgets().last();
        const auto* title = layer->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("NOT FOUND!"));
        QVERIFY(title->font().bold());
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("12345"));

        // A click on the dialog itself keeps it; a click outside closes it.
        const QWidget* body = f.navigator.topContent();
        // clickAt expects surface coordinates, so the centre of the body is mapped up to the
        // surface first.
        f.clickAt(body->mapTo(&f.surface, body->rect().center()));
        QCOMPARE(f.navigator.openCount(), 1);
        f.clickAt(QPoint(5, 5));
        QCOMPARE(f.navigator.openCount(), 0);
        QCOMPARE(closed.count(), 1);
    }

    void aDialogThatIsNotDismissibleStaysUntilClosedByCode() {
        Fixture f;
        // The third field, false, turns off dismissal by the user. Both ways out are tried, a
        // click in the corner and Escape, and the layer must survive them.
        const DialogHandle wait =
            f.navigator.show(MessageDialogRequest{{}, QStringLiteral("wait"), false});
        f.clickAt(QPoint(5, 5));
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_Escape);
        QCOMPARE(f.navigator.openCount(), 1);
        QVERIFY(f.navigator.isOpen(wait));
        f.navigator.close(wait);
        QCOMPARE(f.navigator.openCount(), 0);
        QVERIFY(!f.navigator.isOpen(wait));
        f.navigator.close(wait);  // already closed: nothing happens
        // A default-made handle names no layer, so closing it must be as harmless as closing one
        // twice.
        f.navigator.close(DialogHandle());
        QCOMPARE(f.navigator.openCount(), 0);
    }

    void eachHandleClosesItsOwnLayerWhateverIsOnTop() {
        Fixture f;
        f.navigator.registerPaymentDialog(
            [](const PaymentDialogRequest&) { return new QLabel(QStringLiteral("pay")); });
        QSignalSpy closed(&f.navigator, &Navigator::closed);
        const DialogHandle payment = f.navigator.show(PaymentDialogRequest{});
        // Without a builder for the overlay the request yields a null handle and opens no layer,
        // which is why the count further down is three and not four.
        QVERIFY(f.navigator.show(OverlayRequest::ReceiptPrinting).isNull());  // not registered
        f.navigator.registerOverlay(
            OverlayRequest::ReceiptPrinting, [] { return new QLabel("gif"); },
            OverlayStyle{true, QColor(0, 0, 0, 0x8A)});
        const DialogHandle printing = f.navigator.show(OverlayRequest::ReceiptPrinting);
        DialogHandle ownHandle;
        // The builder receives the handle while show is still running, before the caller has it. A
        // body can therefore keep it to close itself later, and both copies must be equal.
        const DialogHandle own = f.navigator.show(WidgetDialogRequest{
            QStringLiteral("own"), {}, false, true, [&ownHandle](DialogHandle handle) {
                ownHandle = handle;  // the body knows its own handle
                return new QLabel("own");
            }});
        QCOMPARE(ownHandle, own);
        QCOMPARE(f.navigator.openCount(), 3);
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("own"));

        // The payment dialog below the others closes; the layers above it stay.
        f.navigator.close(payment);
        // One signal, carrying the payment's handle: closing a lower layer must not take the two
        // above it along.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().value<DialogHandle>(), payment);
        QCOMPARE(f.navigator.openCount(), 2);
        QVERIFY(f.navigator.isOpen(printing));
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("own"));
        // With the top layer gone the overlay is on top again, which shows that the remaining
        // order was kept.
        f.navigator.close(own);
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("gif"));
    }

    void keyBindingsBelowAnOpenDialogStaySilent() {
        Fixture f;
        int fired = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), f.navigator.currentRoot());
        // A window shortcut answers to the key anywhere in its window. The dialog is a layer in
        // that same window, so only the navigator can keep the key from the root.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
        f.surface.activateWindow();
        // Qt runs such shortcuts only in the active window, so the test waits for activation
        // before pressing a key.
        QVERIFY(QTest::qWaitForWindowActive(&f.surface));
        QTest::keyClick(&f.surface, Qt::Key_F2);
        // Proves that the shortcut works at all; otherwise the unchanged count under the dialog
        // would mean nothing.
        QCOMPARE(fired, 1);
        f.navigator.show(MessageDialogRequest{{}, QStringLiteral("x")});
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_F2);
        QCOMPARE(fired, 1);
        // Escape still reaches the dialog while the bindings beneath it are silent, and closes it
        // because dismissal is on by default.
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_Escape);
        QCOMPARE(f.navigator.openCount(), 0);
    }

    void theDialogTakesTheKeyboardAndGivesItBack() {
        Fixture f;
        auto* field = new QLineEdit(f.navigator.currentRoot());
        // A child added to a parent already on screen stays hidden until shown, and a hidden field
        // cannot hold the focus that the dialog has to give back.
        field->show();
        f.surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.surface));
        field->setFocus();
        QLineEdit* cash = nullptr;
        const DialogHandle payment = f.navigator.show(WidgetDialogRequest{
            {}, QStringLiteral("Make Payment"), false, true, [&cash](DialogHandle) {
                auto* body = new QWidget;
                cash = new QLineEdit(body);
                // Focus given to the body passes on to the cash field. This is how a dialog body
                // names the widget where typing should start.
                body->setFocusProxy(cash);
                return body;
            }});
        QCOMPARE(QApplication::focusWidget(), cash);
        f.navigator.close(payment);
        QCOMPARE(QApplication::focusWidget(), field);
        // A body without focus of its own: the dialog holds the keys, no button does.
        f.navigator.show(MessageDialogRequest{{}, QStringLiteral("x")});
        QCOMPARE(QApplication::focusWidget(), f.navigator.openWidgets().last());
    }

    void replacingTheRootClosesEveryDialogAndFadesTheShellIn() {
        Fixture f;
        int built = 0;
        // The last argument, true, asks for the fade. The linking root below is registered without
        // it and must appear at once.
        f.navigator.registerRoot(
            Navigator::kShellRoot,
            [&built] {
                ++built;
                return new QLabel("shell");
            },
            true);
        f.navigator.registerRoot(Navigator::kLinkingRoot, [] { return new QLabel("linking"); });
        f.navigator.show(MessageDialogRequest{{}, QStringLiteral("a")});
        // A dialog the user cannot dismiss goes with the old root too, so two closings are
        // expected. The spy is made after both are shown.
        f.navigator.show(MessageDialogRequest{{}, QStringLiteral("b"), false});
        QSignalSpy closed(&f.navigator, &Navigator::closed);
        QPointer<QWidget> oldRoot = f.navigator.currentRoot();

        f.navigator.replaceRoot(Navigator::kShellRoot);
        QCOMPARE(f.navigator.openCount(), 0);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(built, 1);
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.currentRoot())->text(), QStringLiteral("shell"));
        QVERIFY(f.navigator.currentRoot()->graphicsEffect());  // fading in
        // The QPointer turns null when the old root is destroyed. That may happen after
        // replaceRoot returns, hence the wait with events running.
        QTRY_VERIFY(!oldRoot);
        QTRY_VERIFY(!f.navigator.currentRoot()->graphicsEffect());

        f.navigator.replaceRoot(Navigator::kLinkingRoot);
        QVERIFY(!f.navigator.currentRoot()->graphicsEffect());
        f.navigator.replaceRoot(QStringLiteral("nowhere"));  // unknown: the screen stays
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.currentRoot())->text(),
                 QStringLiteral("linking"));
    }

    void notificationsFloatAtTheTopForThreeSeconds() {
        Fixture f;
        QElapsedTimer sinceShown;
        // Started before the first notification, so the measured time can only be longer than its
        // life on screen. The lower bound at the end relies on this order: for a duration of 3000
        // ms it would be 2850 ms.
        sinceShown.start();
        f.navigator.notify({NoticeSeverity::Caution, QStringLiteral("Stock limit reached"),
                            QStringLiteral("Only 3 left")});
        f.navigator.notify(
            {NoticeSeverity::Error, QStringLiteral("Out of Stock"), QStringLiteral("Milk")});
        const QList<QWidget*> shown = f.navigator.notificationWidgets();
        // The second notice joins the first instead of replacing it, and is placed wholly below
        // it.
        QCOMPARE(shown.size(), 2);
        auto* first = static_cast<FloatingNotification*>(shown.first());
        QCOMPARE(first->title(), QStringLiteral("Stock limit reached"));
        // The stock limit on the orange accent, out of stock on the red one.
        QCOMPARE(first->background(), QColor::fromRgba(0xFFFFAB40));
        QCOMPARE(static_cast<FloatingNotification*>(shown.last())->background(),
                 QColor::fromRgba(0xFFFF5252));
        QVERIFY(first->geometry().top() < 40);
        QVERIFY(shown.last()->geometry().top() > first->geometry().bottom());
        // They never take clicks from the counter.
        QVERIFY(first->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The 5000 ms on top of the duration is slack for a slow machine, not part of the expected
        // behaviour.
        QTRY_COMPARE_WITH_TIMEOUT(f.navigator.notificationWidgets().size(), 0,
                                  WidgetNavigator::kNotificationMs + 5000);
        // A timer this long may end up to 5 % early; a busy machine only makes it later.
        QVERIFY2(sinceShown.elapsed() >= WidgetNavigator::kNotificationMs * 95 / 100,
                 qPrintable(QString::number(sinceShown.elapsed())));
    }
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
