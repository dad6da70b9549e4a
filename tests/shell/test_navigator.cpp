#include <QApplication>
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
        QWidget surface;
        WidgetNavigator navigator{surface};
        Fixture() {
            surface.resize(800, 600);
            surface.show();
            navigator.showRoot(new QLabel(QStringLiteral("root")));
        }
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
        f.navigator.showDialog({QStringLiteral("message"),
                                QStringLiteral("NOT FOUND!"),
                                QStringLiteral("12345"),
                                {},
                                true,
                                {}});
        QCOMPARE(f.navigator.openCount(), 1);
        QWidget* layer = f.navigator.openWidgets().last();
        const auto* title = layer->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("NOT FOUND!"));
        QVERIFY(title->font().bold());
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("12345"));

        // A click on the dialog itself keeps it; a click outside closes it.
        const QWidget* body = f.navigator.topContent();
        f.clickAt(body->mapTo(&f.surface, body->rect().center()));
        QCOMPARE(f.navigator.openCount(), 1);
        f.clickAt(QPoint(5, 5));
        QCOMPARE(f.navigator.openCount(), 0);
        QCOMPARE(closed.count(), 1);
    }

    void aDialogThatIsNotDismissibleStaysUntilClosedByCode() {
        Fixture f;
        DialogRequest request{QStringLiteral("message"), {}, QStringLiteral("wait"), {}, false, {}};
        f.navigator.showDialog(request);
        f.clickAt(QPoint(5, 5));
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_Escape);
        QCOMPARE(f.navigator.openCount(), 1);
        f.navigator.closeTop();
        QCOMPARE(f.navigator.openCount(), 0);
        f.navigator.closeTop();  // nothing open: nothing happens
        QCOMPARE(f.navigator.openCount(), 0);
    }

    void dialogsStackAndCloseTopmostFirst() {
        Fixture f;
        f.navigator.registerDialog(QStringLiteral("payment"), [](const DialogRequest& request) {
            return new QLabel(QStringLiteral("pay ") + request.arguments.value("total").toString());
        });
        f.navigator.showDialog({QStringLiteral("payment"),
                                QStringLiteral("Make Payment"),
                                {},
                                {{QStringLiteral("total"), 25.0}},
                                true,
                                {}});
        f.navigator.showOverlay(QStringLiteral("unknown"));  // not registered: ignored
        f.navigator.registerOverlay(
            QStringLiteral("printing"), [] { return new QLabel("gif"); },
            OverlayStyle{true, QColor(0, 0, 0, 0x8A)});
        f.navigator.showOverlay(QStringLiteral("printing"));
        QCOMPARE(f.navigator.openCount(), 2);
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("gif"));
        f.navigator.closeTop();
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("pay 25"));
        // A request with its own content shows that widget.
        f.navigator.showDialog({{}, {}, {}, {}, true, [] { return new QLabel("own"); }});
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.topContent())->text(), QStringLiteral("own"));
        QCOMPARE(f.navigator.openCount(), 2);
    }

    void keyBindingsBelowAnOpenDialogStaySilent() {
        Fixture f;
        int fired = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), f.navigator.currentRoot());
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
        f.surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.surface));
        QTest::keyClick(&f.surface, Qt::Key_F2);
        QCOMPARE(fired, 1);
        f.navigator.showDialog({QStringLiteral("message"), {}, QStringLiteral("x"), {}, true, {}});
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_F2);
        QCOMPARE(fired, 1);
        QTest::keyClick(f.navigator.openWidgets().last(), Qt::Key_Escape);
        QCOMPARE(f.navigator.openCount(), 0);
    }

    void theDialogTakesTheKeyboardAndGivesItBack() {
        Fixture f;
        auto* field = new QLineEdit(f.navigator.currentRoot());
        field->show();
        f.surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.surface));
        field->setFocus();
        QLineEdit* cash = nullptr;
        f.navigator.showDialog({{}, QStringLiteral("Make Payment"), {}, {}, true, [&cash] {
                                    auto* body = new QWidget;
                                    cash = new QLineEdit(body);
                                    body->setFocusProxy(cash);
                                    return body;
                                }});
        QCOMPARE(QApplication::focusWidget(), cash);
        f.navigator.closeTop();
        QCOMPARE(QApplication::focusWidget(), field);
        // A body without focus of its own: the dialog holds the keys, no button does.
        f.navigator.showDialog({QStringLiteral("message"), {}, QStringLiteral("x"), {}, true, {}});
        QCOMPARE(QApplication::focusWidget(), f.navigator.openWidgets().last());
    }

    void replacingTheRootClosesEveryDialogAndFadesTheShellIn() {
        Fixture f;
        int built = 0;
        f.navigator.registerRoot(
            Navigator::kShellRoot,
            [&built] {
                ++built;
                return new QLabel("shell");
            },
            true);
        f.navigator.registerRoot(Navigator::kLinkingRoot, [] { return new QLabel("linking"); });
        f.navigator.showDialog({QStringLiteral("message"), {}, QStringLiteral("a"), {}, true, {}});
        f.navigator.showDialog({QStringLiteral("message"), {}, QStringLiteral("b"), {}, false, {}});
        QSignalSpy closed(&f.navigator, &Navigator::closed);
        QPointer<QWidget> oldRoot = f.navigator.currentRoot();

        f.navigator.replaceRoot(Navigator::kShellRoot);
        QCOMPARE(f.navigator.openCount(), 0);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(built, 1);
        QCOMPARE(qobject_cast<QLabel*>(f.navigator.currentRoot())->text(), QStringLiteral("shell"));
        QVERIFY(f.navigator.currentRoot()->graphicsEffect());  // fading in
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
        f.navigator.notify({QStringLiteral("Stock limit reached"), QStringLiteral("Only 3 left"),
                            QColor(0xE5, 0x39, 0x35), Qt::white});
        f.navigator.notify({QStringLiteral("Out of Stock"), QStringLiteral("Milk"), {}, {}});
        const QList<QWidget*> shown = f.navigator.notificationWidgets();
        QCOMPARE(shown.size(), 2);
        auto* first = static_cast<FloatingNotification*>(shown.first());
        QCOMPARE(first->title(), QStringLiteral("Stock limit reached"));
        QVERIFY(first->geometry().top() < 40);
        QVERIFY(shown.last()->geometry().top() > first->geometry().bottom());
        // They never take clicks from the counter.
        QVERIFY(first->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::qWait(WidgetNavigator::kNotificationMs - 500);
        QCOMPARE(f.navigator.notificationWidgets().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.navigator.notificationWidgets().size(), 0, 2000);
    }
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
