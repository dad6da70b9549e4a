/*
 * Drives the home page and its parts as real widgets: the figure tiles that count up, the cashier
 * and store texts, the low stock list and the day calendar. PageFixture fills the registry with
 * the holders, a fixed clock and fresh preferences, so each test that needs a Home creates the
 * fixture first. Tests either fill the holders before the page is built, to check its first
 * drawing, or change them afterwards, to check that it follows. Tile figures that may be counting
 * are read through figureOf, because the text on screen changes while the count runs.
 */
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include "components/count_up_label.h"
#include "components/home_container.h"
#include "components/network_image.h"
#include "overview_fixtures.h"
#include "page_fixture.h"
#include "styles/colors.h"
#include "views/home/day_view_calendar.h"
#include "views/home/home.h"
#include "views/home/low_stock_list.h"

using fixtures::order;
using fixtures::product;

namespace {
// The moment the fixture's clock stands at; the calendar test relies on its date, 15 May 2024.
QDateTime noon() {
    return QDateTime(QDate(2024, 5, 15), QTime(12, 0));
}

// findChildren searches the whole tree below the widget, so labels nested in cards are included.
// The caller looks up texts in the list and does not rely on their order.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

// Reads the figure a tile stands for, whatever moment of the count it is at. A tile showing "0" or
// a text such as "K1.00" has no animation, and its label is read as it is. An unknown title gives
// "no tile", so the comparison in the test fails with a readable value.
QString figureOf(const Home& home, const QString& title) {
    for (HomeContainer* tile : home.figureTiles()) {
        if (tile->title() == title) {
            // The figure the count ends on.
            QVariantAnimation* count = tile->valueLabel()->animation();
            return count ? QString::number(count->endValue().toLongLong())
                         : tile->valueLabel()->text();
        }
    }
    return QStringLiteral("no tile");
}
}  // namespace

class TestHomePage : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void keyFigureCardCountsUpToItsValue() {
        // Zero leaves nothing to count up to, so the label shows it at once and no animation is
        // made. Without a fourth argument there is no subtitle label either.
        HomeContainer zero(QStringLiteral("Customers"), QStringLiteral("0"),
                           QStringLiteral("groups"));
        QCOMPARE(zero.valueLabel()->text(), QStringLiteral("0"));
        QVERIFY(!zero.valueLabel()->animation());
        QVERIFY(!zero.subtitleLabel());

        HomeContainer sales(QStringLiteral("Total Sales"), QStringLiteral("120"),
                            QStringLiteral("plus_one"), QStringLiteral("Available products"));
        QCOMPARE(sales.subtitleLabel()->text(), QStringLiteral("Available products"));
        QVariantAnimation* count = sales.valueLabel()->animation();
        // A failed QVERIFY leaves the test here, before the null pointer would be used below.
        QVERIFY(count);
        QCOMPARE(count->duration(), 2000);
        // Paused so that the running clock no longer moves the count; the test then places it at
        // 0, 1000 and 2000 of its 2000 milliseconds by hand.
        count->pause();
        count->setCurrentTime(0);
        QCOMPARE(sales.valueLabel()->text(), QStringLiteral("0"));
        count->setCurrentTime(1000);
        const int halfway = sales.valueLabel()->text().toInt();
        // Only a value strictly between the ends is asked for, so the check holds for a count that
        // does not run evenly.
        QVERIFY2(halfway > 0 && halfway < 120, qPrintable(sales.valueLabel()->text()));
        count->setCurrentTime(2000);
        QCOMPARE(sales.valueLabel()->text(), QStringLiteral("120"));
    }

    void figureCardShowsANonNumberAsItStands() {
        HomeContainer card(QStringLiteral("Odd"), QStringLiteral("n/a"), QStringLiteral("groups"));
        QCOMPARE(card.valueLabel()->text(), QStringLiteral("n/a"));
        QVERIFY(!card.valueLabel()->animation());
    }

    void noDataShowsZeroInEveryTile() {
        PageFixture fixture(noon());
        Home home(*fixture.clock, *fixture.preferences);
        QCOMPARE(home.figureTiles().size(), 6);
        for (HomeContainer* tile : home.figureTiles()) {
            // The average is an amount of money and keeps its two decimals; the other five tiles
            // are plain counts. The labels can be read directly because zeros are not animated.
            const bool amount = tile->title() == QStringLiteral("Average Sales");
            QCOMPARE(tile->valueLabel()->text(),
                     amount ? QStringLiteral("K0.00") : QStringLiteral("0"));
        }
    }

    void figuresFollowTheHoldersWhileThePageIsOpen() {
        PageFixture fixture(noon());
        // The page is built over empty holders, so the figures below can only come from its
        // following the later changes.
        Home home(*fixture.clock, *fixture.preferences);
        const QString when = QStringLiteral("2024-05-15 10:00:00.000");
        // The average is (10 + 20.5) / 2 = 15.25, and only the second sale names a customer.
        fixture.setOrders({order("a", when, 10), order("b", when, 20.5, "Ann")});
        QCOMPARE(figureOf(home, "Total Sales"), QStringLiteral("2"));
        QCOMPARE(figureOf(home, "Average Sales"), QStringLiteral("K15.25"));
        QCOMPARE(figureOf(home, "Customers"), QStringLiteral("1"));

        fixture.setProducts({product("Drinks", true), product("Food")});
        // setProducts only sets the list and leaves update() to the caller, whereas setOrders does
        // both.
        Registry::get<ProductsController>().update();
        QCOMPARE(figureOf(home, "Stocked Products"), QStringLiteral("2"));
        QCOMPARE(figureOf(home, "Listed Online"), QStringLiteral("1"));
    }

    void showsTheFiguresCashierAndStore() {
        PageFixture fixture(noon());
        QList<ProductPtr> products;
        for (const char* category :
             {"Drinks", "drinks", "Drinks", "Snacks", "Drinks", "Snacks", "Drinks"}) {
            // The size is taken before the product is appended, so the first two, at sizes 0 and
            // 1, are the ones listed online. The seven products have three category texts:
            // "Drinks", "drinks" and "Snacks".
            products << product(QString::fromLatin1(category), products.size() < 2);
        }
        fixture.setProducts(products);
        const QString when = QStringLiteral("2024-05-01 10:00:00.000");
        // Only the third sale is given a total. Its 3 spread over three sales makes the expected
        // average of K1.00.
        fixture.setOrders({order("a", when), order("b", when), order("c", when, 3, "Ann")});
        // A closed loopback port: the photo fails at once and the placeholder stays.
        const QString photo = QStringLiteral("http://127.0.0.1:9/mary.png");
        fixture.setUser({"u1", "Mary Banda", "mary@example.com", photo});
        StoreModel store;
        store.name = QStringLiteral("Corner Shop");
        store.description = QStringLiteral("<b>Groceries</b>");
        store.area = QStringLiteral("Kabulonga");
        store.district = QStringLiteral("Lusaka");
        store.province = QStringLiteral("Lusaka");
        store.email = QStringLiteral("shop@example.com");
        store.phone = QStringLiteral("0977");
        fixture.setStore(store);

        Home home(*fixture.clock, *fixture.preferences);
        const QList<std::pair<QString, QString>> expected{
            {"Stocked Products", "7"}, {"Total Sales", "3"},        {"Average Sales", "K1.00"},
            {"Customers", "1"},        {"Product Categories", "3"}, {"Listed Online", "2"}};
        QStringList titles;
        for (HomeContainer* tile : home.figureTiles()) {
            titles << tile->title();
        }
        // Compared first because the loop below uses the positions of the expected list to index
        // the titles. The tiles must also come in this order.
        QCOMPARE(titles.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(titles[i], expected[i].first);
            QCOMPARE(figureOf(home, expected[i].first), expected[i].second);
        }
        const QStringList texts = labelTexts(home);
        for (const char* text :
             {"CASHIER", "Mary Banda", "mary@example.com", "Store Info", "Corner Shop",
              "<b>Groceries</b>", "Location", "Kabulonga, Lusaka, Lusaka", "Contact",
              "shop@example.com,", "0977,"}) {
            // The second argument makes a failure name the text that was not found.
            QVERIFY2(texts.contains(QString::fromLatin1(text)), text);
        }
        QCOMPARE(home.findChild<NetworkImage*>(QStringLiteral("cashierPhoto"))->url(), photo);
        // Cloud texts are shown as they stand, not as markup.
        for (const QLabel* label : home.findChildren<QLabel*>()) {
            // Left to its default format, QLabel would take this string for rich text and show a
            // bold word without the tags. text() returns the same string either way, so the format
            // itself is checked.
            if (label->text() == QStringLiteral("<b>Groceries</b>")) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
        }
    }

    void listsTheProductsAtOrBelowTheLowStockThreshold() {
        PageFixture fixture(noon());
        const auto stocked = [](const QString& name, const QString& quantity) {
            ProductPtr each = product(QStringLiteral("Food"));
            each->productId = name;
            each->name = name;
            each->quantity = quantity;
            return each;
        };
        // Kept in a variable so that the test can later change the very product the holder has in
        // its list.
        const ProductPtr soap = stocked("Soap", "8");
        fixture.setProducts({stocked("Rice", "0"), stocked("Tea", "5"), soap, stocked("Oil", "2")});
        Home home(*fixture.clock, *fixture.preferences);
        LowStockList* list = home.findChild<LowStockList*>();
        QVERIFY(list);
        // Tea at exactly 5 is listed and Soap at 8 is not, so the threshold itself is included.
        // The entries run from the fewest units up, not in the order the products were given.
        QCOMPARE(list->entries(),
                 (QStringList{"Rice: out of stock", "Oil: 2 left", "Tea: 5 left"}));

        // A sale in place, then the announcement; a new threshold redraws at once.
        soap->quantity = QStringLiteral("4");
        Registry::get<ProductsController>().update();
        // Soap has gone from 8 to 4 and joins the other three.
        QCOMPARE(list->entries().size(), 4);
        // No update() follows this write: the list has to react to the preference itself. At 0
        // only Rice is left, and the caption uses the singular.
        fixture.preferences->write(LocalPreferences::kLowStockThreshold, 0);
        QCOMPARE(list->entries(), QStringList{"Rice: out of stock"});
        QCOMPARE(list->caption()->text(), QStringLiteral("1 product at 0 units or fewer"));
    }

    void calendarOpensOnTodayAtQuarterToNineAndPages() {
        PageFixture fixture(noon());
        Home home(*fixture.clock, *fixture.preferences);
        // The scroll position is read from a view with a real size, so the page is sized and shown
        // before it is asked for.
        home.resize(1200, 800);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        DayViewCalendar* calendar = home.calendar();
        QCOMPARE(calendar->shownDay(), QDate(2024, 5, 15));
        QVERIFY(calendar->showsTodayMark());
        // The clock stands at noon, yet the view starts at a quarter to nine, not at the current
        // time.
        QCOMPARE(calendar->scrolledTime(), QTime(8, 45));

        calendar->showNextDay();
        QCOMPARE(calendar->shownDay(), QDate(2024, 5, 16));
        QVERIFY(!calendar->showsTodayMark());
        // Two steps back from 16 May, passing today and ending on the day before it.
        calendar->showPreviousDay();
        calendar->showPreviousDay();
        QCOMPARE(calendar->shownDay(), QDate(2024, 5, 14));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
