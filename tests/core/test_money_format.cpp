/*
 * Formats amounts through money_format and compares the texts with a table of expected ones. The
 * currency sign is state shared by the whole process: setCurrencySign changes what later calls
 * show, so the sign goes back to K after each test function. The settings test takes the sign from
 * the environment through AppSettings and hands it to the formatter itself.
 */
#include <QTest>

#include "money/money_format.h"
#include "settings/app_settings.h"
#include "test_environment.h"

// The one format of amounts that people read (screens, receipts, PDF), the plain one of files,
// and the currency sign as a setting.
class TestMoneyFormat : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { money_format::setCurrencySign(QStringLiteral("K")); }

    void formats_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("plain");
        QTest::newRow("ngwee") << "0.3"
                               << "K0.30"
                               << "K0"
                               << "0.30";
        QTest::newRow("hundreds") << "145"
                                  << "K145.00"
                                  << "K145"
                                  << "145.00";
        // Only the display forms group the thousands and carry the sign. The whole form rounds the
        // half up, from 1,234.5 to 1,235.
        QTest::newRow("thousands") << "1234.5"
                                   << "K1,234.50"
                                   << "K1,235"
                                   << "1234.50";
        QTest::newRow("millions") << "3000000"
                                  << "K3,000,000.00"
                                  << "K3,000,000"
                                  << "3000000.00";
        // Rounding to whole units can add a digit: 99,999,999.99 becomes 100,000,000.
        QTest::newRow("largest") << "99999999.99"
                                 << "K99,999,999.99"
                                 << "K100,000,000"
                                 << "99999999.99";
        // This is the text of 0.1 + 0.2 in double arithmetic. The surplus digits must vanish in
        // all three forms.
        QTest::newRow("binary sum") << "0.30000000000000004"
                                    << "K0.30"
                                    << "K0"
                                    << "0.30";
        // As a double, 2.675 lies slightly below the half and would round to 2.67. Getting 2.68
        // needs the amount handled as a decimal.
        QTest::newRow("half an ngwee up") << "2.675"
                                          << "K2.68"
                                          << "K3"
                                          << "2.68";
        QTest::newRow("short") << "-0.9"
                               << "-K0.90"
                               << "-K1"
                               << "-0.90";
        // Halves round away from zero, so -1,234.5 becomes -1,235. The minus stands before the
        // currency sign.
        QTest::newRow("short by thousands") << "-1234.5"
                                            << "-K1,234.50"
                                            << "-K1,235"
                                            << "-1234.50";
        // An amount that rounds to zero loses its minus, so "-K0.00" never appears for it.
        QTest::newRow("nothing left after rounding") << "-0.001"
                                                     << "K0.00"
                                                     << "K0"
                                                     << "0.00";
    }
    void formats() {
        QFETCH(QString, amount);
        // The parse result is dereferenced unchecked, so each amount in the table has to be
        // readable.
        const Money value = *Money::parse(amount);
        QTEST(money_format::display(value), "display");
        QTEST(money_format::displayWhole(value), "whole");
        QTEST(money_format::plain(value), "plain");
    }

    void storedTextsShowInTheSameFormat() {
        QCOMPARE(money_format::displayText(QStringLiteral("25.5")), QStringLiteral("K25.50"));
        QCOMPARE(money_format::displayText(QStringLiteral("12")), QStringLiteral("K12.00"));
        // A price that does not read is shown as it is.
        QCOMPARE(money_format::displayText(QStringLiteral("null")), QStringLiteral("Knull"));
    }

    void theSignIsASettingWithKAsDefault() {
        const ScopedConfigDir config;
        QCOMPARE(AppSettings::load(config.path()).currencySign, QStringLiteral("K"));
        // The space at the end is deliberate: the loaded setting is expected to be "ZK" without
        // it.
        qputenv("TALLIMO_CURRENCY_SIGN", "ZK ");
        const AppSettings settings = AppSettings::load(config.path());
        // Taken out right after loading, since the environment belongs to the process and later
        // loads would see the variable too.
        qunsetenv("TALLIMO_CURRENCY_SIGN");
        QCOMPARE(settings.currencySign, QStringLiteral("ZK"));
        money_format::setCurrencySign(settings.currencySign);
        QCOMPARE(money_format::display(*Money::parse(u"1234.5")), QStringLiteral("ZK1,234.50"));
        // An empty sign brings the default K back instead of leaving amounts without one.
        money_format::setCurrencySign(QString());
        QCOMPARE(money_format::currencySign(), QStringLiteral("K"));
    }
};

QTEST_GUILESS_MAIN(TestMoneyFormat)
#include "test_money_format.moc"
