/*
 * Checks how QueueIndicator merges two independent states, the sale queue and the live connection,
 * into one text, one pair of colours and one tooltip. A test calls show on either holder and reads
 * the indicator straight afterwards, without telling it to redraw. Clicks go through a
 * RecordingNavigator, which keeps the requested dialog so that the test can build its body and
 * press the button inside. The contrast test comes first because the readability check rests on
 * contrastRatio.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "components/queue_indicator.h"
#include "recording_navigator.h"
#include "styles/colors.h"
#include "sync/live_status.h"
#include "sync/sale_queue_status.h"

namespace {
// Builds one entry of the queue: "a" becomes order number "ORD-a". Only a refused sale carries a
// reason.
UnsentSale sale(const QString& id, QueuedSale::State state = QueuedSale::State::Waiting) {
    UnsentSale made;
    made.orderId = id;
    made.orderNo = "ORD-" + id;
    made.refused = state == QueuedSale::State::Refused;
    made.reason = made.refused ? QStringLiteral("PERMISSION_DENIED (403)") : QString();
    return made;
}
}  // namespace

// The shell's indicator: the sale queue's state in words, and beside it whether live updates
// hold; it redraws when either holder announces.
class TestQueueIndicator : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void contrastIsTheWcagRatio() {
        // Ratios are scaled by 100 and rounded to compare whole numbers. Black on white is the
        // maximum of 21, a colour on itself gives 1, and the grey reaches 4.48, just under the 4.5
        // demanded below.
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(contrastRatio(Qt::white, Qt::white) * 100), 100);
        QCOMPARE(qRound(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) * 100), 448);
    }

    void theQueueAndTheLiveStateAreBothShown_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("interrupted");
        QTest::addColumn<QString>("text");
        const QString live = QStringLiteral("  ·  Live updates reconnecting");
        const struct {
            const char* queue;
            const char* text;
        } queues[] = {{"all sent", "All sales sent"},
                      {"offline", "2 sales waiting (offline)"},
                      {"sending", "Sending 2 sales"},
                      {"refused", "1 sale refused"}};
        // Crosses the four queue states with both live states, eight rows in all. The live words
        // are appended, so the queue's own text must stay the same in either case.
        for (const auto& row : queues) {
            QTest::addRow("%s, live", row.queue) << row.queue << false << row.text;
            QTest::addRow("%s, reconnecting", row.queue)
                << row.queue << true << QString::fromUtf8(row.text) + live;
        }
    }
    void theQueueAndTheLiveStateAreBothShown() {
        QFETCH(QString, queue);
        QFETCH(bool, interrupted);
        QFETCH(QString, text);
        SaleQueueStatus status;
        LiveStatus live;
        RecordingNavigator navigator;
        QueueIndicator indicator(status, live, navigator);
        live.show(LiveStatus::State::Live, {});

        // Left empty for "all sent". In the refused row only sale b is refused while a still
        // waits, yet the text expected is "1 sale refused": a refusal outranks waiting and only
        // refusals are counted.
        std::vector<UnsentSale> unsent;
        if (queue != "all sent")
            unsent = {sale("a"), sale("b", queue == "refused" ? QueuedSale::State::Refused
                                                              : QueuedSale::State::Waiting)};
        status.show(unsent, queue == "sending", queue == "offline");
        if (interrupted)
            live.show(LiveStatus::State::Reconnecting,
                      QStringLiteral("UNAVAILABLE: failed to connect to all addresses"));

        QCOMPARE(indicator.text(), text);
        // Readable in every state: its own chip, text against it at 4.5 : 1 or more.
        const QueueIndicator::Colours colours = QueueIndicator::coloursOf(int(status.state()));
        QVERIFY2(contrastRatio(colours.text, colours.background) >= 4.5,
                 qPrintable(QString::number(contrastRatio(colours.text, colours.background))));
        // name() gives the colour as #rrggbb, so this ties the colours measured above to those
        // really in the style sheet.
        QVERIFY(indicator.styleSheet().contains(colours.background.name()));
        QVERIFY(indicator.styleSheet().contains(colours.text.name()));
        // Compares two booleans, so the error must be there while interrupted and absent
        // otherwise.
        QCOMPARE(indicator.toolTip().contains(
                     "Last error: UNAVAILABLE: failed to connect to all addresses"),
                 interrupted);
        QCOMPARE(indicator.toolTip().contains("Show which sales were refused"), queue == "refused");

        // The stream back: the live words go, the queue's stay.
        live.show(LiveStatus::State::Live, {});
        // Cuts the expected text at the separator: "1 sale refused  ·  Live updates reconnecting"
        // leaves "1 sale refused". A text without separator is returned whole.
        QCOMPARE(indicator.text(), text.section(QStringLiteral("  ·  "), 0, 0));
        QVERIFY(!indicator.toolTip().contains("Last error"));
    }

    // A click on a refused state lists the refused sales; "Retry" closes the list and asks
    // for that sale again. With nothing refused a click opens nothing.
    void aClickOnARefusedStateListsTheSalesWithRetry() {
        SaleQueueStatus status;
        LiveStatus live;
        RecordingNavigator navigator;
        QueueIndicator indicator(status, live, navigator);
        live.show(LiveStatus::State::Reconnecting, QStringLiteral("UNAVAILABLE"));
        // One sale waits offline, which is not a refusal, so the click must open nothing even with
        // the live updates interrupted.
        status.show({sale("a")}, false, true);
        indicator.click();
        QCOMPARE(navigator.openCount(), 0);

        status.show({sale("a", QueuedSale::State::Refused)}, false, false);
        indicator.click();
        QCOMPARE(navigator.widgets.size(), qsizetype(1));
        QCOMPARE(navigator.widgets.front().name, QStringLiteral("refused_sales"));
        // The body is built here from the recorded request, with the handle of the open dialog,
        // and unique_ptr owns it. That handle is what lets "Retry" close the right dialog.
        std::unique_ptr<QObject> body(navigator.widgets.front().content(navigator.top()));
        auto* retry = body->findChild<QPushButton*>(QStringLiteral("retry"));
        QVERIFY(retry);
        QSignalSpy retried(&status, &SaleQueueStatus::retryRequested);
        retry->click();
        QCOMPARE(retried.count(), 1);
        // The signal carries the order id "a", not the order number "ORD-a".
        QCOMPARE(retried.front().front().toString(), QStringLiteral("a"));
        QCOMPARE(navigator.openCount(), 0);
    }
};

QTEST_MAIN(TestQueueIndicator)
#include "test_queue_indicator.moc"
