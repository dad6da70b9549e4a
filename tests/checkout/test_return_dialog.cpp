// The "Return" dialog: the cashier's choices become the return the desk keeps, and what it
// pays back is shown as it is chosen.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "recording_navigator.h"
#include "return_desk_fixture.h"
#include "views/orders/return_dialog.h"

class TestReturnDialog : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Units per line within what is left, "Pay back" as they change, a reason of its own for
    // "Other"; OK keeps the return, closes the dialog and hands the return on.
    void okKeepsTheChosenReturnAndCloses() {
        Desk till;
        RecordingNavigator navigator;
        const DialogHandle handle = navigator.show(WidgetDialogRequest{});
        QList<PlannedReturn> handedOn;
        ReturnDialog dialog(handle, navigator, till.desk, twoLineSale(),
                            [&](const PlannedReturn& taken) { handedOn.append(taken); });
        QCOMPARE(dialog.unitsOf(0)->maximum(), 2);
        QCOMPARE(dialog.unitsOf(1)->maximum(), 1);
        QVERIFY(!dialog.okButton()->isEnabled());  // nothing chosen yet
        dialog.unitsOf(0)->setValue(1);
        dialog.unitsOf(1)->setValue(1);
        QCOMPARE(dialog.payBackLabel()->text(), QStringLiteral("Pay back K11.50"));
        dialog.restockOf(1)->setChecked(false);
        dialog.reasonBox()->setCurrentText(QStringLiteral("Other"));
        QVERIFY(!dialog.okButton()->isEnabled());  // "Other" needs its text
        dialog.otherReason()->setText(QStringLiteral("Left in the sun"));
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.okButton()->click();

        QCOMPARE(handedOn.size(), 1);
        QVERIFY(!navigator.isOpen(handle));
        const std::vector<QueuedSale> kept = till.database.returnsOf(twoLineSale().id);
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front().order.value(QStringLiteral("reason")).toString(),
                 QStringLiteral("Left in the sun"));
        QCOMPARE(kept.front().decrements.size(), 1);  // the milk stays out of stock
        QCOMPARE(kept.front().decrements.front().units, qint64(-1));

        // A second return of the sale offers only what is left.
        ReturnDialog again(navigator.show(WidgetDialogRequest{}), navigator, till.desk,
                           twoLineSale(), {});
        QCOMPARE(again.unitsOf(0)->maximum(), 1);
        QCOMPARE(again.unitsOf(1)->maximum(), 0);
        QVERIFY(!again.unitsOf(1)->isEnabled());
    }
};

QTEST_MAIN(TestReturnDialog)
#include "test_return_dialog.moc"
