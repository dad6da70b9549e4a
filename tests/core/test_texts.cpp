/*
 * Checks the texts made from doubles and from local date-times, and the reading of such date-times
 * back into microseconds since the epoch. Conversions depend on the time zone of the process: it
 * is set before the first test, and the test on offset changes switches it for its own duration
 * and then restores it. Where it can, a test converts in both directions, so that writing and
 * reading are held to the same value.
 */
#include <QTest>
#include <chrono>

#include "test_environment.h"
#include "text/date_time_text.h"
#include "text/double_text.h"

using namespace std::chrono;

Q_DECLARE_METATYPE(std::chrono::system_clock::time_point)

namespace {
// QDateTime ends at milliseconds, so the microseconds are added separately.
system_clock::time_point localInstant(const QDateTime& local, int extraMicros) {
    return system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) +
           microseconds(extraMicros);
}
}  // namespace

class TestTexts : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        useLocalTimeZone("Africa/Lusaka");  // UTC+2: a local text is not the UTC one
    }

    // Stored double values (not amounts) are shown in their shortest form.
    void shortestDoubleText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 25.0 << "25.0";
        QTest::newRow("half") << 10.5 << "10.5";
        // The sum is not the double nearest to 0.3, and it takes all these digits to read back as
        // the same value.
        QTest::newRow("not rounded") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("change") << 30 - 28.36 << "1.6400000000000006";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("large") << 123456789.0 << "123456789.0";
        QTest::newRow("huge") << 1e21 << "1e+21";
        // The plain form reaches down to 0.000001; one step smaller switches to an exponent,
        // written without a padding zero.
        QTest::newRow("tiny") << 1e-7 << "1e-7";
        QTest::newRow("small but plain") << 0.000001 << "0.000001";
    }
    void shortestDoubleText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The leading :: is needed because this test method has the same name and hides the free
        // function.
        QCOMPARE(::shortestDoubleText(value), text);
        // Shortest must not mean lossy: the text has to give back exactly the same double.
        QCOMPARE(::shortestDoubleText(value).toDouble(), value);
    }

    void dateTimeText_data() {
        QTest::addColumn<int>("extraMicros");
        QTest::addColumn<QString>("text");
        QTest::newRow("no microseconds") << 0 << "2024-05-01 14:03:27.123";
        QTest::newRow("microseconds") << 456 << "2024-05-01 14:03:27.123456";
        // The 7 microseconds follow the 123 milliseconds padded to three digits, as .123007.
        // Without padding it would read as .1237.
        QTest::newRow("leading zero microseconds") << 7 << "2024-05-01 14:03:27.123007";
    }
    void dateTimeText() {
        QFETCH(int, extraMicros);
        QFETCH(QString, text);
        const QDateTime local(QDate(2024, 5, 1), QTime(14, 3, 27, 123), Qt::LocalTime);
        const system_clock::time_point instant = localInstant(local, extraMicros);
        QCOMPARE(localDateTimeText(instant), text);
        const std::optional<LocalMicros> parsed = parseLocalDateTimeText(text);
        QVERIFY(parsed);
        // The system clock's tick can be finer than a microsecond, so the instant is brought to
        // the parser's unit before the counts are compared.
        QCOMPARE(parsed->time_since_epoch().count(),
                 floor<microseconds>(instant).time_since_epoch().count());
    }

    void parsingIsLocalTime() {
        // 12:00 in Lusaka is 10:00 UTC.
        const auto parsed = parseLocalDateTimeText(u"2024-05-01 12:00:00.000");
        QVERIFY(parsed);
        const QDateTime utc(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        QCOMPARE(parsed->time_since_epoch().count(), utc.toMSecsSinceEpoch() * 1000);
    }

    void parsingRejectsWhatIsNotADateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("no day") << "2024-05 12:00:00.000";
        // Correct in shape, but April has 30 days, so the calendar has to be checked too.
        QTest::newRow("31 April") << "2024-04-31 12:00:00.000";
        QTest::newRow("hour 24") << "2024-05-01 24:00:00.000";
        // The texts are local time by definition, so one with a zone mark is refused, not
        // converted.
        QTest::newRow("zone") << "2024-05-01 12:00:00.000Z";
    }
    void parsingRejectsWhatIsNotADateTime() {
        QFETCH(QString, text);
        QVERIFY(!parseLocalDateTimeText(text));
    }

    void parsingAcceptsOtherFractionLengths() {
        const auto whole = parseLocalDateTimeText(u"2024-05-01 12:00:00");
        // A T may separate date and time as well. The fraction counts as a decimal part, so .5 is
        // 500,000 microseconds, not 5.
        const auto oneDigit = parseLocalDateTimeText(u"2024-05-01T12:00:00.5");
        QVERIFY(whole && oneDigit);
        QCOMPARE((*oneDigit - *whole).count(), 500000);
    }

    // Texts are read with the zone's offset kept per hour; around a change of the offset
    // (a zone with summer time) every reading must still be the system's own.
    void parsingFollowsTheZoneAcrossOffsetChanges() {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Summer time starts in Berlin on the first of these days and ends on the second; the
        // third is an ordinary day for comparison.
        for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 10, 25), QDate(2026, 7, 1)}) {
            // Steps of 17 minutes land on different minutes in each hour and give 85 readings a
            // day, some of them close to the change.
            for (int minutes = 0; minutes < 24 * 60; minutes += 17) {
                const QTime time(minutes / 60, minutes % 60, 7);
                const QString text =
                    QStringLiteral("%1 %2.250")
                        .arg(day.toString(Qt::ISODate), time.toString(QStringLiteral("HH:mm:ss")));
                const QDateTime system(day, time.addMSecs(250), Qt::LocalTime);
                const std::optional<LocalMicros> parsed = parseLocalDateTimeText(text);
                // Some local times do not exist on the day the clocks go forward. The parser has
                // to agree with QDateTime on which texts are valid.
                QVERIFY2(parsed.has_value() == system.isValid(), qPrintable(text));
                if (parsed) {
                    QCOMPARE(parsed->time_since_epoch().count(), system.toMSecsSinceEpoch() * 1000);
                    QCOMPARE(localDateOfText(text), std::optional<QDate>(system.date()));
                }
            }
        }
        qputenv("TZ", zone);
    }
};

QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"
