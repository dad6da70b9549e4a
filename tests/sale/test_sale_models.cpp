/*
 * Checks the two item models behind the product area, the tiles laid out in a grid and the table
 * with one row per product. Both are filled through reload() while Qt's model tester is attached,
 * so a reset or change signalled in the wrong way fails the test as well as a wrong cell does.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include "sale/product_tiles_model.h"
#include "sale/products_data_source.h"
#include "sale_fixture.h"

class TestSaleModels : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void tilesModelLaysOutRowsOfFour() {
        ProductTilesModel model;
        // Attached before the first reload, because the tester checks the model's signals as they
        // arrive.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<ProductPtr> products;
        for (int i = 0; i < 6; ++i)
            products << SaleFixture::product(QString::number(i), "P" + QString::number(i));
        model.reload(products);
        // Six products in rows of four need two rows. Row 1, column 1 is product 1 x 4 + 1 = 5,
        // and column 2 would be product 6, which does not exist.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.productAt(model.index(1, 1)), products.at(5));
        QVERIFY(!model.productAt(model.index(1, 2)));  // past the last product
        QCOMPARE(model.flags(model.index(1, 2)), Qt::NoItemFlags);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("P2"));
        // There is no value to compare here. The call is made so that the tester can object to
        // what it signals.
        model.refreshCartState();
        model.reload({});
        QCOMPARE(model.rowCount(), 0);
    }

    void tableRowsReadTheShownProducts() {
        ProductsDataSource source;
        QAbstractItemModelTester tester(&source,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const ProductPtr a = SaleFixture::product("a", "Apple", "7", "25");
        const ProductPtr b = SaleFixture::product("b", "Bread", "0", "12.5");
        const ProductPtr c = SaleFixture::product("c", "Cola", "3", "8");
        source.reload({a, b, c});

        QStringList headers, keys;
        for (int col = 0; col < source.columnCount(); ++col) {
            headers << source.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
            keys << ProductsDataSource::columnKey(col);
        }
        QCOMPARE(headers,
                 (QStringList{"SN", "Product", "Description", "Price", "Stock Qty", "QTY"}));
        QCOMPARE(keys,
                 (QStringList{"sn", "name", "description", "price", "stock_qty", "remaining"}));

        QStringList row;
        for (int col = 0; col < source.columnCount(); ++col)
            row << source.index(0, col).data().toString();
        // The stock given above, "7", shows in the last column. The price text "25" is shown as an
        // amount with two decimals.
        QCOMPARE(row, (QStringList{"1", "Apple", "Apple description", "K25.00", "50", "7"}));
        QCOMPARE(source.index(2, 0).data().toString(), QStringLiteral("3"));

        // Serial numbers start again at 1 after a filter.
        source.reload({c});
        QCOMPARE(source.index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(source.index(0, 1).data().toString(), QStringLiteral("Cola"));
        source.refreshCells();
    }
};

QTEST_GUILESS_MAIN(TestSaleModels)
#include "test_sale_models.moc"
