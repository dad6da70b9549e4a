/*
 * Builds a made-up shop and writes it to Firestore: a store, two users, a priced catalogue with
 * stock, and a year of past sales. The seed coroutine calls demoWrites, which collects the writes
 * in memory, and then hands the whole batch to the client in one commit. Products come before
 * sales because the sales draw their lines from the list the catalogue loop fills. Document ids
 * are fixed or counted, so a second run addresses the same documents instead of adding new ones.
 * Pictures are drawn along the way when a folder is given.
 */
#include "demo_store.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

#include "cloud/firestore_client.h"
#include "demo_pictures.h"
#include "text/amount_text.h"
#include "text/date_time_text.h"

namespace demo {
namespace {

struct Category {
    QString name;
    QString icon;
    QColor color;
    // The price follows the bar and is read with Money::parse, so it needs a plain decimal point
    // and no currency sign.
    QStringList products;  // "name|price"
};

// Built on the first call and shared afterwards. Position matters: products are numbered from 1
// straight through the categories, and the number decides id, barcode, VAT, stock and online flag.
// Inserting an entry in the middle therefore shifts all of these for the products after it.
const std::vector<Category>& catalogue() {
    static const std::vector<Category> categories{
        {QStringLiteral("Groceries"),
         QStringLiteral("rice_bowl"),
         QColor(0x6D, 0x4C, 0x41),
         {"Mealie Meal 10kg|145", "Rice 2kg|62.5", "Sugar 2kg|48", "Cooking Oil 2L|95",
          "Salt 1kg|12", "Kapenta 500g|85", "Beans 1kg|38", "Soya Pieces 500g|22.5",
          "Wheat Flour 2kg|54", "Tomato Paste 400g|18.5", "Peanut Butter 400g|42",
          "Eggs (tray of 30)|110"}},
        {QStringLiteral("Beverages"),
         QStringLiteral("local_drink"),
         QColor(0x02, 0x77, 0xBD),
         {"Mosi Lager 375ml|18", "Coca-Cola 500ml|12", "Fanta Orange 500ml|12",
          "Mineral Water 1L|8.5", "Maheu 500ml|9", "Fresh Milk 1L|24", "Orange Juice 1L|32",
          "Tea Bags 100s|36", "Instant Coffee 100g|58", "Energy Drink 250ml|20", "Sprite 2L|28",
          "Cocoa 250g|45"}},
        {QStringLiteral("Household"),
         QStringLiteral("cleaning_services"),
         QColor(0x00, 0x89, 0x7B),
         {"Washing Powder 1kg|52", "Dish Liquid 750ml|28", "Bleach 750ml|22",
          "Toilet Paper 9 rolls|65", "Candles 6 pack|18", "Matches 10 boxes|10",
          "Laundry Bar Soap|14", "Scouring Pads 3 pack|9.5", "Air Freshener|35", "Charcoal 5kg|40",
          "Paraffin 1L|30", "Light Bulb 60W|15"}},
        {QStringLiteral("Personal Care"),
         QStringLiteral("spa"),
         QColor(0xAD, 0x14, 0x57),
         {"Toothpaste 100ml|22", "Bath Soap|11", "Body Lotion 400ml|48", "Petroleum Jelly 250ml|26",
          "Shampoo 400ml|55", "Roll-on Deodorant|38", "Razor Blades 5 pack|19", "Sanitary Pads|25",
          "Baby Diapers 30s|120", "Hair Food 250ml|30", "Toothbrush|12",
          "Hand Sanitiser 500ml|35"}},
        {QStringLiteral("Snacks"),
         QStringLiteral("cookie"),
         QColor(0xEF, 0x6C, 0x00),
         {"Potato Crisps 125g|15", "Cream Biscuits 200g|14", "Roasted Peanuts 100g|8",
          "Chocolate Bar 80g|22", "Popcorn 100g|10", "Lollipops 10 pack|12", "Chewing Gum|5",
          "Cheese Curls 100g|11", "Fruit Sweets 125g|9.5", "Maize Snacks 50g|4",
          "Wafer Biscuits 150g|13", "Samoosa (each)|6"}},
    };
    return categories;
}

// Makes a file name from a product name: a run of other characters becomes one hyphen, and
// trailing hyphens are cut. "Eggs (tray of 30)" gives "eggs-tray-of-30". Two names that differ
// only in punctuation would share a picture file.
QString slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber())
            out += c;
        else if (!out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

// A valid EAN-13 number: the digits, then the check digit.
QString ean13(const QString& twelveDigits) {
    // Expects exactly twelve decimal digits. Counting from zero, digits at odd positions weigh 3
    // and the others 1.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten. Product 1,
    // 600000000001, sums to 6 + 3 = 9 and gets check digit 1; product 8 sums to 6 + 24 = 30 and
    // gets 0.
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

// Prices, quantities and dates go through here too, since product numbers are kept as texts in the
// database.
FirestoreValue text(const QString& value) {
    return FirestoreValue::string(value);
}

// What a sale needs to know about a product, kept from the catalogue loop so that order lines
// carry the same id, name and price as the product documents. The tax is per unit and comes on top
// of the price.
struct Product {
    QString id;
    QString name;
    Money price;
    Money tax;
};

}  // namespace

namespace {
// Every write of the demo, built outside the coroutine (GCC miscompiles QStringLiteral in one).
std::vector<FirestoreWrite> demoWrites(QString imagesUrl, const QString& imagesDir,
                                       SeedSummary& summary) {
    // Trailing slashes go first, because the lambda below puts its own slash before the file name.
    while (imagesUrl.endsWith(QLatin1Char('/')))
        imagesUrl.chop(1);
    // With an empty folder no picture is drawn, but the documents still point to the picture
    // addresses under imagesUrl.
    const bool drawing = !imagesDir.isEmpty();
    if (drawing)
        QDir().mkpath(imagesDir);
    auto picture = [&](const QString& file) { return imagesUrl + QLatin1Char('/') + file; };
    const QString now = localDateTimeText(std::chrono::system_clock::now());
    // Used for both the store and its owner's user document, so the two stay equal.
    const QString storeEmail = QStringLiteral("owner@kabwata-corner.example");

    std::vector<FirestoreWrite> writes;
    writes.push_back(FirestoreWrite::set(
        {QStringLiteral("store"), kStoreId},
        {{"name", text("Kabwata Corner Shop")},
         {"email", text(storeEmail)},
         {"description", text("Groceries, drinks and household goods since 2015")},
         {"phone", text("+260977000111")},
         {"address", text("Plot 12, Burma Road")},
         {"district", text("Lusaka")},
         {"province", text("Lusaka")},
         {"area", text("Kabwata")},
         {"logo", text(picture("logo.png"))},
         {"printer_mac", text("")},
         {"location", text("-15.4406,28.3020")},
         {"datetime", text(now)},
         {"street", text("Burma Road")},
         {"cover", text(picture("logo.png"))},
         {"hasDelivery", FirestoreValue::boolean(false)},
         {"isOnline", FirestoreValue::boolean(true)}}));
    struct Person {
        QString id, email, name, initials;
        QColor color;
        bool admin;
    };
    const Person people[] = {
        {kOwnerId, storeEmail, "Mutinta Banda", "MB", QColor(0x5E, 0x35, 0xB1), true},
        {kCashierId, "chanda@kabwata-corner.example", "Chanda Phiri", "CP",
         QColor(0x00, 0x83, 0x8F), false},
    };
    for (const Person& person : people) {
        const QString photo = person.id + QStringLiteral(".png");
        if (drawing)
            drawPhoto(QDir(imagesDir).filePath(photo), person.initials, person.color);
        writes.push_back(FirestoreWrite::set({QStringLiteral("users"), person.id},
                                             {{"email", text(person.email)},
                                              {"displayName", text(person.name)},
                                              {"photo", text(picture(photo))},
                                              {"datetime", text(now)},
                                              {"isAdmin", FirestoreValue::boolean(person.admin)}}));
    }
    if (drawing)
        drawLogo(QDir(imagesDir).filePath(QStringLiteral("logo.png")));

    std::vector<Product> products;
    int number = 0;
    for (const Category& category : catalogue()) {
        for (const QString& entry : category.products) {
            ++number;
            const QString name = entry.section(QLatin1Char('|'), 0, 0);
            // A price that cannot be parsed falls back to a default Money instead of stopping the
            // run.
            const Money price =
                Money::parse(entry.section(QLatin1Char('|'), 1, 1)).value_or(Money());
            const QString id = QStringLiteral("demo-p%1").arg(number, 2, 10, QLatin1Char('0'));
            // Every fifth product carries VAT per unit; every thirteenth is sold out.
            const Money tax = number % 5 == 0 ? (price * 16).dividedBy(100, 2) : Money();
            // Other stock lies between 5 and 94: product 1 gets 5 + 37 = 42. The figure does not
            // depend on the sales below, so a sold-out product can still appear in them. It is
            // written to both stock_quantity and quantity, which must agree.
            const int stock = number % 13 == 0 ? 0 : 5 + (number * 37) % 90;
            const QString file = slug(name) + QStringLiteral(".png");
            if (drawing)
                drawProductPicture(QDir(imagesDir).filePath(file), name, category.icon,
                                   category.color);
            products.push_back({id, name, price, tax});
            writes.push_back(FirestoreWrite::set(
                {QStringLiteral("product"), id},
                {{"store_id", text(kStoreId)},
                 {"name", text(name)},
                 {"description", text(name + QStringLiteral(", ") + category.name.toLower())},
                 {"category", text(category.name)},
                 {"images", FirestoreValue::array({text(picture(file))})},
                 {"stock_quantity", text(QString::number(stock))},
                 {"price", text(amountText(price))},
                 {"quantity", text(QString::number(stock))},
                 {"tax", text(amountText(tax))},
                 {"barcode",
                  text(ean13(QStringLiteral("600%1").arg(number, 9, 10, QLatin1Char('0'))))},
                 {"is_online", FirestoreValue::boolean(number % 3 == 0)},
                 {"cost", text(amountText((price * 75).dividedBy(100, 2)))},
                 {"lowStockLevel", text("5")},
                 {"supplierName", text("Lusaka Wholesalers")},
                 {"supplierPhone", text("+260211000222")},
                 {"unit", text("each")}}));
        }
    }

    // About 300 sales spread over the last 12 months, fixed by the seed so every demo matches.
    QRandomGenerator random(2024);
    const QDateTime end = QDateTime::currentDateTime();
    const int orderCount = 300;
    for (int i = 0; i < orderCount; ++i) {
        // Opening hours, 08:00 to 20:00, never later than now.
        const QDate day = end.date().addDays(-static_cast<qint64>(random.bounded(365)));
        // The hour is 8 plus 0 to 11, so the latest possible sale is at 19:59:59.
        QDateTime at(
            day, QTime(8 + static_cast<int>(random.bounded(12)),
                       static_cast<int>(random.bounded(60)), static_cast<int>(random.bounded(60))));
        // This can only happen when the drawn day is today: at 10:00, a sale drawn for 15:20 moves
        // to 15:20 yesterday.
        if (at > end)
            at = at.addDays(-1);
        const int lines = 1 + static_cast<int>(random.bounded(4));
        FirestoreArray items;
        Money subtotal;
        Money tax;
        for (int l = 0; l < lines; ++l) {
            // The bound is exclusive, which keeps the index inside the list as long as the list is
            // not empty. Products are drawn independently, so one sale may hold the same product
            // on two lines.
            const Product& product =
                products[random.bounded(static_cast<quint32>(products.size()))];
            const int qty = 1 + static_cast<int>(random.bounded(3));
            subtotal += product.price * qty;
            tax += product.tax * qty;
            // Each line as sold, as the till writes it.
            items.append(FirestoreValue::map({{"productId", text(product.id)},
                                              {"qty", text(QString::number(qty))},
                                              {"name", text(product.name)},
                                              {"price", text(amountText(product.price))},
                                              {"tax", text(amountText(product.tax))}}));
        }
        // A total of 62.50 becomes 7 tens, so 70 in cash and 7.50 change; an exact 110 stays 110
        // with no change.
        const Money total = subtotal + tax;
        // Cash handed over: the total rounded up to whole tens of kwacha.
        const Money cash = Money::whole(qint64(std::ceil(total.toDouble() / 10)) * 10);
        const auto stamp = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(at.toMSecsSinceEpoch()));
        // The order's quantity field holds the number of lines, not of units sold. Every third
        // sale, beginning with the first, goes to the cashier and the rest to the owner.
        writes.push_back(FirestoreWrite::set(
            {QStringLiteral("order"),
             QStringLiteral("demo-o%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
            {{"orderNo",
              text(QStringLiteral("ORD-") + at.toString(QStringLiteral("yyyyMMddHHmmss")))},
             {"products", FirestoreValue::array(items)},
             {"datetime", text(localDateTimeText(stamp))},
             {"quantity", text(QString::number(lines))},
             {"total", text(amountText(total))},
             {"tax", text(amountText(tax))},
             {"subtotal", text(amountText(subtotal))},
             {"cash", text(amountText(cash))},
             {"change", text(amountText(cash - total))},
             {"customer", text("")},
             {"user", text(i % 3 == 0 ? kCashierId : kOwnerId)},
             {"storeId", text(kStoreId)}}));
    }
    // Counts products and orders; the store and user documents are left out.
    summary = SeedSummary{static_cast<int>(products.size()), orderCount};
    return writes;
}
}  // namespace

// The texts are taken by value so that the coroutine owns its copies, but the client is a
// reference and must outlive the task. The summary is filled before the commit and returned once
// the commit has finished.
QCoro::Task<SeedSummary> seed(FirestoreClient& client, QString imagesUrl, QString imagesDir) {
    SeedSummary summary;
    std::vector<FirestoreWrite> writes = demoWrites(imagesUrl, imagesDir, summary);
    co_await client.commit(std::move(writes));
    co_return summary;
}

}  // namespace demo
