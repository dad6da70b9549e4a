/*
 * Checks how the product list is narrowed, sorted and grouped into categories for the sale screen.
 * The plain functions are fed small lists and compared by product name. The screen actions are
 * then run on the fixture's holders, where a tap changes the selection or sort flag and the shown
 * list follows. Last comes SaleCatalog, which keeps state between calls: it must follow the
 * product list when it is replaced or grows in place, and must answer the same as the plain filter
 * whatever was asked before.
 */
#include <QTest>

#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "models/product_categories.h"
#include "sale/product_filter.h"
#include "sale/sale_catalog.h"
#include "sale/sale_screen_actions.h"
#include "sale_fixture.h"

using Selection = QList<QString>;

// Sort order and filter results are compared as lists of names, so a wrong order fails as surely
// as a wrong product.
class TestSaleFilter : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void filterKeepsListOrderAndAppliesBothTests_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("empty query, All")
            << "" << Selection{"All"} << QStringList{"xAbCx", "Plain", "Two words", "drinks x"};
        QTest::newRow("name lower-cased, query lower-cased")
            << "ABC" << Selection{"All"} << QStringList{"xAbCx"};
        // The digits occur in the barcode of "Plain" and in no name, so a match proves that
        // barcodes are searched, and in the middle of the text too.
        QTest::newRow("barcode as stored: 123 matches ABC123")
            << "123" << Selection{"All"} << QStringList{"Plain"};
        // Names are compared in lower case but barcodes are not, so "abc1" misses "ABC123".
        QTest::newRow("barcode is not lower-cased") << "abc1" << Selection{"All"} << QStringList{};
        QTest::newRow("single space is not trimmed")
            << " " << Selection{"All"} << QStringList{"Two words", "drinks x"};
        // An empty selection is not the same as All: it hides the whole list, which is the state
        // left by a tap on All while it is selected.
        QTest::newRow("nothing selected shows nothing") << "" << Selection{} << QStringList{};
        QTest::newRow("category exact, case-sensitive")
            << "" << Selection{"drinks"} << QStringList{"drinks x"};
        QTest::newRow("several categories")
            << "" << Selection{"Drinks", "drinks"} << QStringList{"xAbCx", "Plain", "drinks x"};
        // "x" alone would also find "drinks x". The category test removes it, because "drinks" and
        // "Drinks" are different categories.
        QTest::newRow("query and category together")
            << "x" << Selection{"Drinks"} << QStringList{"xAbCx"};
    }
    void filterKeepsListOrderAndAppliesBothTests() {
        QFETCH(QString, query);
        QFETCH(Selection, selection);
        QFETCH(QStringList, shown);
        const QList<ProductPtr> products{
            SaleFixture::product("p1", "xAbCx", "5", "1", "999", "Drinks"),
            SaleFixture::product("p2", "Plain", "5", "1", "ABC123", "Drinks"),
            SaleFixture::product("p3", "Two words", "5", "1", "7", "Food"),
            SaleFixture::product("p4", "drinks x", "5", "1", "8 8", "drinks"),
        };
        QCOMPARE(SaleFixture::names(sale::filterProducts(products, query, selection)), shown);

        // The cached lower-cased names give the same answer.
        QStringList lower;
        // The cached names must run parallel to the products, with entry i belonging to product i.
        // A list of another order or length would match the wrong products.
        for (const ProductPtr& p : products)
            lower << p->name.toLower();
        QCOMPARE(SaleFixture::names(sale::filterProducts(products, query, selection, &lower)),
                 shown);
    }

    // The rule behind the rows is that "All" stands alone. Tapping a category drops it, tapping
    // All drops the categories, and deselecting the last category leaves nothing instead of going
    // back to All.
    void chipTapsKeepTheAllInvariant_data() {
        QTest::addColumn<Selection>("before");
        QTest::addColumn<QString>("tapped");  // "All" is the All chip
        QTest::addColumn<Selection>("after");
        QTest::newRow("All while selected leaves nothing")
            << Selection{"All"} << "All" << Selection{};
        QTest::newRow("All restores exactly All")
            << Selection{"Food", "Drinks"} << "All" << Selection{"All"};
        QTest::newRow("All from nothing") << Selection{} << "All" << Selection{"All"};
        QTest::newRow("category replaces All") << Selection{"All"} << "Food" << Selection{"Food"};
        QTest::newRow("second category appends")
            << Selection{"Food"} << "Drinks" << Selection{"Food", "Drinks"};
        QTest::newRow("only category deselects to nothing")
            << Selection{"Food"} << "Food" << Selection{};
    }
    void chipTapsKeepTheAllInvariant() {
        QFETCH(Selection, before);
        QFETCH(QString, tapped);
        QFETCH(Selection, after);
        // The two chips have separate functions, and the word "All" in the data merely picks which
        // one is called.
        const Selection result = tapped == "All" ? sale::afterTapOnAllChip(before)
                                                 : sale::afterTapOnCategoryChip(before, tapped);
        QCOMPARE(result, after);
    }

    void categoriesInFirstOccurrenceOrderCaseSensitive() {
        const QList<ProductPtr> products{
            SaleFixture::product("1", "a", "1", "1", "1", "Drinks"),
            SaleFixture::product("2", "b", "1", "1", "2", "Food"),
            SaleFixture::product("3", "c", "1", "1", "3", "drinks"),
            SaleFixture::product("4", "d", "1", "1", "4", "Drinks"),
        };
        // "Drinks" comes first because its first product does, and its second occurrence at the
        // end adds nothing. "drinks" differs in case and so gets an entry of its own.
        QCOMPARE(sale::categoryList(products), (QStringList{"Drinks", "Food", "drinks"}));
        QVERIFY(sale::categoryList({}).isEmpty());
    }

    void chipTapFiltersAndAnnounces() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "1", "1", "Drinks"),
                       SaleFixture::product("2", "Bread", "5", "1", "2", "Food")});
        // Fills the shown list once before the spy exists, so this run is not among the
        // announcements counted below.
        sale::runFilter(f.ui(), f.catalog());
        QSignalSpy announced(&f.ui(), &Holder::updated);

        sale::tapCategoryChip(f.ui(), f.catalog(), "Food");
        QCOMPARE(SaleFixture::names(f.ui().filteredProducts.value()), QStringList{"Bread"});
        sale::tapAllChip(f.ui(), f.catalog());
        QCOMPARE(SaleFixture::names(f.ui().filteredProducts.value()),
                 (QStringList{"Cola", "Bread"}));
        sale::tapAllChip(f.ui(), f.catalog());
        QVERIFY(f.ui().filteredProducts.value().isEmpty());
        // One announcement for each of the three taps. A tap that announced the selection and the
        // filtered list separately would redraw twice and fail here.
        QCOMPARE(announced.size(), 3);
    }

    void sortFlagSequenceAndReturnToListOrder() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "apple"), SaleFixture::product("2", "Zebra"),
                       SaleFixture::product("3", "mango"), SaleFixture::product("4", "Banana")});
        sale::runFilter(f.ui(), f.catalog());
        QVERIFY(f.ui().isSortAscending.value());

        sale::tapSort(f.ui());  // first tap: Z to A by character codes
        QVERIFY(!f.ui().isSortAscending.value());
        // Capitals have lower character codes than small letters, so from high to low the first
        // letters are m, a, Z, B. A comparison that ignored case would put Zebra first.
        QCOMPARE(SaleFixture::names(f.ui().filteredProducts.value()),
                 (QStringList{"mango", "apple", "Zebra", "Banana"}));
        sale::tapSort(f.ui());  // second: A to Z, Zebra before apple
        QVERIFY(f.ui().isSortAscending.value());
        QCOMPARE(SaleFixture::names(f.ui().filteredProducts.value()),
                 (QStringList{"Banana", "Zebra", "apple", "mango"}));

        // A third tap turns the flag to descending again, so the filter run that follows starts
        // from a sorted list and a flag that is not the default.
        sale::tapSort(f.ui());
        // Each of the four names contains an "a", so the filter drops none of them and the check
        // below sees the order alone.
        f.ui().searchController.value()->setText("a");
        sale::runFilter(f.ui(), f.catalog());
        // List order again; the flag keeps its value.
        QCOMPARE(SaleFixture::names(f.ui().filteredProducts.value()),
                 (QStringList{"apple", "Zebra", "mango", "Banana"}));
        QVERIFY(!f.ui().isSortAscending.value());
    }

    void catalogFollowsTheProductListAndNarrowsLikeTheFullFilter() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "1", "111", "Drinks")});
        SaleCatalog& catalog = Registry::get<SaleCatalog>();
        QCOMPARE(catalog.categories(), QStringList{"Drinks"});
        QCOMPARE(SaleFixture::names(catalog.filter("CO", {"All"})), QStringList{"Cola"});

        // Replaces the whole list. The barcodes are chosen for the typing test: "2" is in all
        // three, while "2 " is only in "2 3".
        f.setProducts({SaleFixture::product("2", "Bread", "5", "1", "222", "Food"),
                       SaleFixture::product("3", "Cocoa", "5", "1", "2 3", "Drinks"),
                       SaleFixture::product("4", "Coconut", "5", "1", "24", "Food")});
        QCOMPARE(catalog.categories(), (QStringList{"Food", "Drinks"}));
        // The old barcode must be gone along with its list, or a scan would sell a product that is
        // no longer there.
        QVERIFY(!catalog.productByBarcode("111"));
        QCOMPARE(catalog.productByBarcode("222")->name, QStringLiteral("Bread"));

        // Typing and deleting one key at a time gives what the full filter gives.
        const QList<ProductPtr>& all = f.products().products.value();
        for (const Selection& selection : {Selection{"All"}, Selection{"Food"}}) {
            // The order of the queries matters, because the catalog may build on its previous
            // answer. Going from "2 " back to "2" must bring back products the longer query had
            // dropped, and the second pass starts with another selection than the one just used.
            for (const QString query :
                 {"c", "co", "coc", "coco", "coc", "co", "c", "", "2", "2 ", "2", "", " "}) {
                QCOMPARE(SaleFixture::names(catalog.filter(query, selection)),
                         SaleFixture::names(sale::filterProducts(all, query, selection)));
            }
        }

        // A product appended in place (no announcement) is still found.
        f.products().products.ref().append(SaleFixture::product("5", "Milk", "5", "1", "333"));
        QCOMPARE(catalog.productByBarcode("333")->name, QStringLiteral("Milk"));
        QCOMPARE(SaleFixture::names(catalog.filter("mil", {"All"})), QStringList{"Milk"});

        // The unfiltered list and the categories are answered before any index is built.
        f.setProducts({SaleFixture::product("6", "Tea", "5", "1", "6", "Drinks")});
        f.products().products.ref().append(
            SaleFixture::product("7", "Cheese", "5", "1", "7", "Dairy"));
        // The appended product has already added its category, although the list was not announced
        // again.
        QCOMPARE(catalog.categories(), (QStringList{"Drinks", "Dairy"}));
        QCOMPARE(SaleFixture::names(catalog.filter("", {"All"})), (QStringList{"Tea", "Cheese"}));
        QCOMPARE(SaleFixture::names(catalog.filter("ch", {"Dairy"})), QStringList{"Cheese"});
        // Asked once more after a text filter has run, since the answer must be the same before
        // and after that.
        QCOMPARE(catalog.categories(), (QStringList{"Drinks", "Dairy"}));
    }

    // A start finds the categories where it reads the products; the catalog takes them for
    // that list only.
    void categoriesFoundBesideTheReadCountForTheirListOnly() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "1", "1", "Drinks"),
                       SaleFixture::product("2", "Bread", "5", "1", "2", "Food"),
                       SaleFixture::product("3", "Cocoa", "5", "1", "3", "Drinks"),
                       SaleFixture::product("4", "Milk", "5", "1", "4", "Dairy")});
        const QList<ProductPtr> read = f.products().products.value();
        QCOMPARE(categoriesInListOrder(read), (QStringList{"Drinks", "Food", "Dairy"}));
        SaleCatalog& catalog = Registry::get<SaleCatalog>();

        // The categories come with a list that is not the current one, so they are refused and the
        // catalog's own answer stands.
        catalog.adoptCategories(QList<ProductPtr>{read.first()}, {"Of another list"});
        QCOMPARE(catalog.categories(), (QStringList{"Drinks", "Food", "Dairy"}));

        f.setProducts({SaleFixture::product("5", "Tea", "5", "1", "5", "Drinks")});
        const QList<ProductPtr> current = f.products().products.value();
        // The text matches no product on purpose. Seeing it come back proves that the adopted list
        // is used and not worked out again from the products.
        catalog.adoptCategories(current, {"Found beside the read"});
        QCOMPARE(catalog.categories(), QStringList{"Found beside the read"});

        // A new product list ends the adoption, and the categories are again those of the products
        // themselves.
        f.setProducts({SaleFixture::product("6", "Soap", "5", "1", "6", "Home")});
        QCOMPARE(catalog.categories(), QStringList{"Home"});
    }
};

QTEST_GUILESS_MAIN(TestSaleFilter)
#include "test_sale_filter.moc"
