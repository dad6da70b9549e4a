// The payment dialog drawn offscreen: the cash field, the keypad, the change and the rules of
// the OK button and the Enter key.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include "checkout/payment_session.h"
#include "cloud/firestore_client.h"
#include "components/change_banner.h"
#include "components/fitting_label.h"
#include "components/numeric_keypad.h"
#include "components/ovelbtn.h"
#include "components/oveltext.h"
#include "composition/state_holders.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "local_till.h"
#include "money_testing.h"
#include "navigation/widget_navigator.h"
#include "platform/clock.h"
#include "recording_navigator.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "styles/colors.h"
#include "views/cart/payment_dialog.h"

namespace {
void clickKey(QWidget* key) {
    QTest::mouseClick(key, Qt::LeftButton);
}
}  // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each starts
// with its own registry, navigator and till folder. Most tests build a dialog with open() and
// drive it directly; the last ones put it in a WidgetNavigator to cover opening, closing and the
// change banner.
class PaymentDialogTest : public QObject {
    Q_OBJECT
  private:
    // Has to outlive till_, which is built on this scope's registry. The declaration order keeps
    // that true on destruction, as cleanup() does explicitly.
    std::unique_ptr<Registry::Scope> scope_;
    // The same object is registered as the Navigator, so a test can read here which notifications
    // the checkout raised.
    std::shared_ptr<RecordingNavigator> navigator_;
    std::unique_ptr<LocalTillFolder> till_;

    // The total is passed on both sides of a default Money, and the dialog then shows exactly that
    // total as due. The default DialogHandle belongs to no opened dialog, so a test that uses a
    // navigator closes its dialog itself.
    static std::shared_ptr<PaymentSession> session(double total) {
        return PaymentSession::create(
            kwacha(total), Money(), kwacha(total),
            std::make_unique<Checkout>(Registry::get<CheckoutServices>(), DialogHandle()));
    }

    // The caller owns the dialog, which therefore goes away at the end of the test, before
    // cleanup() takes the registry down. A missing exposure is only a warning because QVERIFY
    // returns without a value and cannot be used in a function that returns one.
    std::unique_ptr<PaymentDialog> open(double total) {
        auto dialog = std::make_unique<PaymentDialog>(session(total));
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get())) {
            qWarning("the payment dialog was not exposed");
        }
        return dialog;
    }
    // Accepts digits and '<' only: digitValue() is -1 for any other character, which names no key.
    // Tests that need a decimal point type it with keyClicks instead.
    static void press(PaymentDialog& dialog, const QString& keys) {
        for (const QChar key : keys) {
            if (key == QLatin1Char('<')) {
                clickKey(dialog.keypad()->backspaceKey());
            } else {
                clickKey(dialog.keypad()->digitKey(key.digitValue()));
            }
        }
    }
    // Reads the lit state from what the cashier sees, the button's background colour.
    // keypadComputesTheChange() checks that it agrees with the session's canConfirm().
    static bool okLit(const PaymentDialog& dialog) {
        return dialog.keypad()->okButton()->style().backgroundColor == AppPalette::primary();
    }

  private Q_SLOTS:
    // The order matters: the clock is registered before registerStateHolders(), whose second
    // argument looks it up, and the navigator is in place before the till folder is built on the
    // registry.
    void init() {
        scope_ = std::make_unique<Registry::Scope>();
        Registry& registry = scope_->registry();
        registry.put<Clock>(std::make_shared<FakeClock>());
        registerStateHolders(registry, Registry::get<Clock>());
        navigator_ = std::make_shared<RecordingNavigator>();
        registry.put<Navigator>(navigator_);
        // The queue is not started: a confirmed sale stays on this computer.
        till_ = std::make_unique<LocalTillFolder>(registry);
    }

    // The till folder goes first because it was built on the registry that the scope owns.
    // navigator_ is simply replaced by the next init().
    void cleanup() {
        till_.reset();
        scope_.reset();
    }

    // Alt+2 picks mobile money: its amount is what the cash leaves due, the keypad types it,
    // and OK waits for the reference. Plain digits stay amounts.
    void altKeysPickTheTenderAndOkWaitsForTheReference() {
        auto dialog = open(37.5);
        press(*dialog, QStringLiteral("20"));
        QTest::keyClick(dialog->keypad(), Qt::Key_2, Qt::AltModifier);
        QCOMPARE(dialog->session().selected.value(), TenderMethod::MobileMoney);
        QCOMPARE(dialog->session().cashController()->text(), QStringLiteral("20"));
        // 37.5 due less 20 in cash leaves 17.5 for mobile money.
        QCOMPARE(dialog->amountField(TenderMethod::MobileMoney)->controller()->text(),
                 QStringLiteral("17.5"));
        QVERIFY(!okLit(*dialog));
        QCOMPARE(dialog->problemLabel()->text(),
                 QStringLiteral("Mobile money needs its reference"));
        dialog->session().referenceController(TenderMethod::MobileMoney)->setText("8F3K2L");
        QVERIFY(okLit(*dialog));
        QVERIFY(dialog->problemLabel()->isHidden());
        // Four backspaces empty \"17.5\" before the 9 is typed. Cash 20 plus 9 is 29, which is 8.5
        // short of 37.5, so OK goes out although the reference is there.
        press(*dialog, QStringLiteral("<<<<9"));  // the mobile-money amount is now 9
        QCOMPARE(dialog->session().cashController()->text(), QStringLiteral("20"));
        QVERIFY(!okLit(*dialog));
        QTest::keyClick(dialog->keypad(), Qt::Key_1, Qt::AltModifier);
        press(*dialog, QStringLiteral("9"));  // cash 209: change 180.50 from the cash
        QVERIFY(okLit(*dialog));
        // 209 in cash plus 9 by mobile money, less 37.5, is 180.5.
        QCOMPARE(dialog->session().change.value(), kwacha("180.5"));
    }

    // Counts the sales waiting in the local database. Since the queue is not running, nothing
    // takes a sale out again, and the number equals the sales recorded since init().
    static qsizetype savedSales() {
        return qsizetype(Registry::get<LocalDatabase>().unsentSales().size());
    }

    // Each row gives the total, the keypad presses and what must follow from them. The rows around
    // one kwacha mark the limit of the OK rule: a shortfall below 1.00 still lights the button, a
    // shortfall of exactly 1.00 does not.
    void keypadComputesTheChange_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("keys");  // '<' is backspace
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("lit");
        // With nothing entered the change reads zero rather than the whole total as short, and OK
        // stays out.
        QTest::newRow("opening") << 28.36 << ""
                                 << ""
                                 << "K0.00" << false;
        QTest::newRow("28.36 paid with 30") << 28.36 << "30"
                                            << "30"
                                            << "K1.64" << true;
        QTest::newRow("half a kwacha short") << 10.5 << "10"
                                             << "10"
                                             << "K0.50 short" << true;
        QTest::newRow("one kwacha short") << 10.0 << "9"
                                          << "9"
                                          << "K1.00 short" << false;
        // The backspace leaves \"2\", and 2 against 10 is 8 short, so the change is worked out
        // again from the remaining text.
        QTest::newRow("25 then one backspace") << 10.0 << "25<"
                                               << "2"
                                               << "K8.00 short" << false;
        // The empty text keeps the change of 2 and the OK button goes out.
        QTest::newRow("25 then two backspaces") << 1.0 << "25<<"
                                                << ""
                                                << "K1.00" << false;
        QTest::newRow("backspace on nothing") << 5.0 << "<"
                                              << ""
                                              << "K0.00" << false;
    }
    // Checks the field and the session's text separately, because the keypad has to update both,
    // and compares the button's colour with canConfirm() so the display cannot drift from the
    // rule.
    void keypadComputesTheChange() {
        QFETCH(double, total);
        QFETCH(QString, keys);
        QFETCH(QString, cash);
        QFETCH(QString, change);
        QFETCH(bool, lit);
        auto dialog = open(total);
        press(*dialog, keys);
        QCOMPARE(dialog->cashField()->field()->text(), cash);
        QCOMPARE(dialog->session().cashText.value(), cash);
        QCOMPARE(dialog->changeLabel()->text(), change);
        QCOMPARE(okLit(*dialog), lit);
        QCOMPARE(dialog->session().canConfirm(), lit);
    }

    void showsTheAmountDue() {
        auto dialog = open(28.36);
        QCOMPARE(dialog->amountDueLabel()->text(), QStringLiteral("K28.36"));
    }

    // Types into the line edit itself, bypassing the keypad, and expects the same result as the
    // keypad row for 30: 30 - 28.36 = 1.64.
    void typingInTheFieldComputesTheChange() {
        auto dialog = open(28.36);
        QTest::keyClicks(dialog->cashField()->field(), QStringLiteral("30"));
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K1.64"));
        QVERIFY(okLit(*dialog));
    }

    // The x makes the text no valid amount: the change stays at the 1.64 worked out for \"30\",
    // but OK goes out. A click on the unlit button must not start a checkout, so working stays
    // false.
    void lettersKeepOkInactive() {
        auto dialog = open(28.36);
        QTest::keyClicks(dialog->cashField()->field(), QStringLiteral("30x"));
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K1.64"));
        QVERIFY(!okLit(*dialog));
        clickKey(dialog->keypad()->okButton());
        QVERIFY(!dialog->session().working.value());
    }

    // The cash is typed on the keyboard, into the keypad or into the field alike.
    void keyboardEditsTheCash_data() {
        QTest::addColumn<bool>("inField");
        QTest::addColumn<QString>("keys");  // '<' is Backspace
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("change");
        // Three cases for each of the two targets; the prefix keeps the six row names distinct.
        for (const bool inField : {false, true}) {
            const char* where = inField ? "field: " : "keypad: ";
            QTest::addRow("%sdigits", where) << inField << "30"
                                             << "30"
                                             << "K1.64";
            QTest::addRow("%sdecimal point", where) << inField << "28.5"
                                                    << "28.5"
                                                    << "K0.14";
            QTest::addRow("%sbackspace", where) << inField << "301<"
                                                << "30"
                                                << "K1.64";
        }
    }
    void keyboardEditsTheCash() {
        QFETCH(bool, inField);
        QFETCH(QString, keys);
        auto dialog = open(28.36);
        // The field and the keypad have different pointer types, so both are cast to QWidget* to
        // give the conditional one type.
        QWidget* target = inField ? static_cast<QWidget*>(dialog->cashField()->field())
                                  : static_cast<QWidget*>(dialog->keypad());
        target->setFocus();
        for (const QChar key : keys) {
            if (key == QLatin1Char('<'))
                QTest::keyClick(target, Qt::Key_Backspace);
            else
                QTest::keyClicks(target, QString(key));
        }
        // QTEST compares with the named column of the current row, which is why cash and change
        // are not fetched above.
        QTEST(dialog->session().cashText.value(), "cash");
        QTEST(dialog->changeLabel()->text(), "change");
    }

    // 99999999.99 less 0.01 is 99,999,999.98. Matching text alone would not show that it is
    // readable, so the width of the text in the fitted font is measured against the room inside
    // each label.
    void aLargeChangeShowsEveryDigit() {
        auto dialog = open(0.01);
        QTest::keyClicks(dialog->keypad(), QStringLiteral("99999999.99"));
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K99,999,999.98"));
        for (QLabel* label : {dialog->changeLabel(), dialog->amountDueLabel()}) {
            auto* fitting = qobject_cast<FittingLabel*>(label);
            QVERIFY(fitting);
            QVERIFY(QFontMetricsF(fitting->fittedFont()).horizontalAdvance(label->text()) <=
                    label->contentsRect().width());
        }
    }

    // Only the extra point is dropped; the 5 after it is still taken, which gives 1.5.
    void aSecondDecimalPointOnTheKeypadIsIgnored() {
        auto dialog = open(1.0);
        QTest::keyClicks(dialog->keypad(), QStringLiteral("1..5"));
        QCOMPARE(dialog->session().cashText.value(), QStringLiteral("1.5"));
    }

    void enterConfirmsWhenOkIsLit() {
        auto dialog = open(10.0);
        QVERIFY(dialog->keypad()->hasFocus());
        // Right after opening, with nothing entered: nothing happens.
        QTest::keyClick(dialog->keypad(), Qt::Key_Return);
        QVERIFY(!dialog->session().working.value());

        // Enter in the cash field confirms too, once OK is lit.
        dialog->cashField()->field()->setFocus();
        // The 5 typed here and the 0 typed after the refused Enter make 50, which covers the 10
        // due.
        QTest::keyClicks(dialog->cashField()->field(), QStringLiteral("5"));
        QTest::keyClick(dialog->cashField()->field(), Qt::Key_Return);
        QVERIFY(!dialog->session().working.value());  // 5 short: OK is out
        QTest::keyClicks(dialog->cashField()->field(), QStringLiteral("0"));
        // A spy records only signals sent after it is made, so it must exist before the key that
        // confirms.
        QSignalSpy finished(&dialog->session(), &PaymentSession::checkoutFinished);
        // Key_Enter is the key on the number pad and Key_Return the main one; both must confirm.
        QTest::keyClick(dialog->cashField()->field(), Qt::Key_Enter);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toBool(), true);
        QCOMPARE(savedSales(), 1);
    }

    // Less than one kwacha short may be accepted, but never silently: the shortfall shows in
    // red, the first OK asks, an edit takes the question back, the next OK records the sale
    // with its negative change.
    void shortCashIsAskedBeforeItIsAccepted() {
        auto dialog = open(38.0);
        QTest::keyClicks(dialog->keypad(), QStringLiteral("37.1"));
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K0.90 short"));
        QVERIFY(dialog->changeLabel()->styleSheet().contains(QStringLiteral("#E53935")));
        QVERIFY(okLit(*dialog));
        QVERIFY(!dialog->shortQuestionLabel()->isVisible());

        clickKey(dialog->keypad()->okButton());
        QVERIFY(dialog->shortQuestionLabel()->isVisible());
        QCOMPARE(dialog->shortQuestionLabel()->text(), QStringLiteral("Accept K0.90 short?"));
        QCOMPARE(savedSales(), 0);

        QTest::keyClick(dialog->keypad(), Qt::Key_Backspace);  // any edit goes back
        QVERIFY(!dialog->shortQuestionLabel()->isVisible());
        // The backspace left \"37.\", so this 1 restores 37.1 and the same shortfall of 0.90. The
        // earlier question no longer counts, and the next Return has to ask again.
        QTest::keyClicks(dialog->keypad(), QStringLiteral("1"));
        QTest::keyClick(dialog->keypad(), Qt::Key_Return);  // asks again
        QCOMPARE(savedSales(), 0);
        QSignalSpy finished(&dialog->session(), &PaymentSession::checkoutFinished);
        QTest::keyClick(dialog->keypad(), Qt::Key_Return);  // accepts
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.front().front().toBool());
        const auto sales = Registry::get<LocalDatabase>().unsentSales();
        QCOMPARE(qsizetype(sales.size()), 1);
        // 37.1 - 38 is -0.9: the order stores the shortfall as a signed number, while the label
        // shows it as \"K0.90 short\".
        QCOMPARE(sales.front().order.value(QStringLiteral("change")).toString(),
                 QStringLiteral("-0.9"));
    }

    void aSavedSaleConfirmsNothingMoreAndAFailedSaveCanBeConfirmedAgain() {
        auto dialog = open(10.0);
        press(*dialog, QStringLiteral("10"));
        QSignalSpy finished(&dialog->session(), &PaymentSession::checkoutFinished);
        clickKey(dialog->keypad()->okButton());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.front().front().toBool());
        QCOMPARE(dialog->session().checkout().stage(), Checkout::Stage::SavedLocally);
        QVERIFY(!okLit(*dialog));
        clickKey(dialog->keypad()->okButton());
        QTest::keyClick(dialog->keypad(), Qt::Key_Return);
        // A second checkout that must not happen gives no signal to wait for, so this leaves it a
        // moment to show up before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(savedSales(), 1);

        // The disk refuses the next sale: nothing is recorded, the cashier is told and can
        // confirm again.
        {
            // The trigger is stored in the database file, so it also applies to the till's own
            // connection and makes its insert fail. The block ends this extra connection before
            // the next sale.
            SqliteConnection raw(Registry::get<LocalDatabase>().path());
            raw.exec(
                "CREATE TRIGGER refuse BEFORE INSERT ON sale_queue "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        }
        auto next = open(10.0);
        press(*next, QStringLiteral("10"));
        QSignalSpy failed(&next->session(), &PaymentSession::checkoutFinished);
        clickKey(next->keypad()->okButton());
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!failed.front().front().toBool());
        QCOMPARE(navigator_->notifications.size(), 1);
        QCOMPARE(navigator_->notifications.front().title, QStringLiteral("Sale not saved"));
        // The failed save puts the checkout back to Open, which lights OK again. The one saved
        // sale counted below is the first dialog's.
        QCOMPARE(next->session().checkout().stage(), Checkout::Stage::Open);
        QVERIFY(okLit(*next));
        QCOMPARE(savedSales(), 1);
    }

    // Holds the key 100 ms beyond the platform's long-press interval. Neither the hold nor the
    // release may remove a character, so \"12\" stays, whereas a short click removes one.
    void longPressOnBackspaceDoesNothing() {
        auto dialog = open(10.0);
        press(*dialog, QStringLiteral("12"));
        QWidget* backspace = dialog->keypad()->backspaceKey();
        QTest::mousePress(backspace, Qt::LeftButton);
        QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
        QTest::mouseRelease(backspace, Qt::LeftButton);
        QCOMPARE(dialog->session().cashText.value(), QStringLiteral("12"));
    }

    void opensThroughTheNavigatorAndAClickOutsideDismissesIt() {
        QWidget surface;
        surface.resize(900, 800);
        // The navigator works on the surface by reference, so it is declared after it and
        // destroyed before it.
        WidgetNavigator navigator(surface);
        registerPaymentDialog(navigator);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        navigator.show(PaymentDialogRequest{session(28.36)});
        auto* dialog = qobject_cast<PaymentDialog*>(navigator.topContent());
        QVERIFY(dialog);
        QCOMPARE(dialog->amountDueLabel()->text(), QStringLiteral("K28.36"));
        QVERIFY(dialog->keypad()->hasFocus());  // Enter confirms from the first moment
        // Searches the whole opened layer, not just the dialog, so a title drawn a second time by
        // the frame around it would be counted.
        const auto titles = navigator.openWidgets().last()->findChildren<QLabel*>();
        QCOMPARE(std::count_if(titles.begin(), titles.end(),
                               [](QLabel* label) { return label->text() == "Make Payment"; }),
                 1);
        press(*dialog, QStringLiteral("30"));

        // Escape closes it as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(navigator.openCount(), 0);
        navigator.show(PaymentDialogRequest{session(28.36)});
        QVERIFY(qobject_cast<PaymentDialog*>(navigator.topContent()));

        // A click on the backdrop, outside the card.
        QWidget* layer = navigator.openWidgets().last();
        // The last open widget is the backdrop layer; a point 5 pixels from its corner lies
        // outside the card.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(navigator.openCount(), 0);

        navigator.show(PaymentDialogRequest{session(28.36)});
        dialog = qobject_cast<PaymentDialog*>(navigator.topContent());
        QVERIFY(dialog);
        // The 30 typed in the first opening must not come back: each request carries a new
        // session.
        QCOMPARE(dialog->cashField()->field()->text(), QString());
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K0.00"));
    }

    // Quick cash by button or key fills the cash; after OK the change stays large over the
    // window until the next key (which still reaches its widget) or five seconds.
    void quickCashAndTheChangeAfterOk() {
        QWidget surface;
        surface.resize(1024, 700);
        // A child of the surface, which deletes it.
        auto* behind = new QLineEdit(&surface);  // the sale screen's next key goes here
        WidgetNavigator navigator(surface);
        registerPaymentDialog(navigator);
        surface.show();
        QApplication::setActiveWindow(&surface);
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        // The handle is kept because the test has to close the dialog itself later.
        const DialogHandle handle = navigator.show(PaymentDialogRequest{session(28.36)});
        auto* dialog = qobject_cast<PaymentDialog*>(navigator.topContent());
        QVERIFY(dialog);
        QStringList labels;
        for (Ovelbtn* button : dialog->quickCashButtons())
            labels << button->text();
        QCOMPARE(labels, (QStringList{"Exact (F5)", "K50 (F6)", "K100 (F7)", "K200 (F8)"}));
        clickKey(dialog->quickCashButtons().first());
        QCOMPARE(dialog->session().cashText.value(), QStringLiteral("28.36"));
        // F6 replaces the exact amount of 28.36 rather than adding to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(dialog->session().cashText.value(), QStringLiteral("50.0"));
        QVERIFY(dialog->keypad()->hasFocus());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Looked up under the surface, because the banner must still be there after the dialog has
        // closed. It shows 50 - 28.36 = 21.64.
        auto* banner = surface.findChild<ChangeBanner*>();
        QVERIFY(banner);
        QCOMPARE(banner->text(), QStringLiteral("Change K21.64"));
        QVERIFY(banner->isVisible());
        // The five seconds are read from the timer instead of being waited out.
        QCOMPARE(banner->timer().interval(), 5000);
        QVERIFY(banner->timer().isActive());
        navigator.close(handle);  // as the checkout does (its services here close nothing)
        behind->setFocus();
        QCoreApplication::processEvents();  // the banner arms after the confirming key
        QVERIFY(banner->isVisible());
        QTest::keyClick(behind, Qt::Key_7);
        QCOMPARE(behind->text(), QStringLiteral("7"));
        // Waits until the banner is gone from the surface's children, not merely hidden.
        QTRY_VERIFY(!surface.findChild<ChangeBanner*>());
    }

    // The first dialog and its session are destroyed before the second opens, so any cash left
    // over would have to come from state kept outside them.
    void eachOpeningStartsEmpty() {
        auto first = open(10.0);
        press(*first, QStringLiteral("50"));
        first.reset();
        auto second = open(10.0);
        QCOMPARE(second->cashField()->field()->text(), QString());
        QCOMPARE(second->changeLabel()->text(), QStringLiteral("K0.00"));
        QVERIFY(first == nullptr);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PaymentDialogTest)
#include "test_payment_dialog.moc"
