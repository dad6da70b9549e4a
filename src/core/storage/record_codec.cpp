#include "storage/record_codec.h"

#include <cstring>
#include <stdexcept>

namespace {
// The first byte of every record; a change of the layout takes a new value, and records of
// another value are made again from their documents.
// 'P' before the product kept its low-stock level, 'Q' before texts were packed as UTF-8.
constexpr char kProductLayout = 'R';
// 'O' before the lines kept their name and prices, 'L' before the discounts, 'D' and 'T'
// before the sale kept both its discounts and its tenders, 'U' before texts were UTF-8.
constexpr char kOrderLayout = 'V';
constexpr quint32 kNullText = 0xFFFFFFFF;
// In place of an amount's scale: the amount follows as its text.
constexpr char kWideAmount = char(0xFF);

class Packer {
  public:
    explicit Packer(char layout) { bytes_.append(layout); }

    // A whole number as its bytes in this machine's order (the file never leaves it).
    template <typename Number>
    void number(Number value) {
        char raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        bytes_.append(raw, sizeof value);
    }
    void text(const QString& value) {
        if (value.isNull()) {
            number<quint32>(kNullText);
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        number(quint32(utf8.size()));
        bytes_.append(utf8);
    }
    void optionalText(const std::optional<QString>& value) {
        bytes_.append(value ? '\1' : '\0');
        if (value) {
            text(*value);
        }
    }
    void money(const Money& value) {
        try {
            const qint64 units = value.units();  // throws beyond 64 bits
            number(quint64(units));
            bytes_.append(char(value.scale()));
        } catch (const std::overflow_error&) {
            // Beyond 64 bits of units (far beyond any till's amounts): kept as its text.
            number(quint64(0));
            bytes_.append(kWideAmount);
            text(value.text());
        }
    }
    void optionalMoney(const std::optional<Money>& value) {
        bytes_.append(value ? '\1' : '\0');
        if (value) {
            money(*value);
        }
    }
    QByteArray done() { return std::move(bytes_); }

  private:
    QByteArray bytes_;
};

// Reads what Packer wrote; throws std::out_of_range past the end.
class Unpacker {
  public:
    // Only points into the caller's bytes, which must stay alive and unchanged while it reads.
    explicit Unpacker(QByteArrayView bytes)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    char byte() {
        need(1);
        return *at_++;
    }
    template <typename Number>
    Number number() {
        Number value = 0;
        need(sizeof value);
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    // A text of its record's own, or (with `recurring`) one it may share with others.
    QString text(record_codec::TextPool* recurring = nullptr) {
        const auto size = number<quint32>();
        if (size == kNullText) {
            return {};
        }
        const QByteArrayView utf8 = bytes(size);
        if (recurring) {
            return recurring->text(utf8);
        }
        return QString::fromUtf8(utf8);
    }
    // The UTF-8 bytes of a text (empty for a null one), without making the text.
    QByteArrayView textBytes() {
        const auto size = number<quint32>();
        return size == kNullText ? QByteArrayView() : bytes(size);
    }
    // Whether an optional text is there, and its bytes.
    std::optional<QByteArrayView> optionalTextBytes() {
        if (byte() == '\0') {
            return std::nullopt;
        }
        return textBytes();
    }
    void skipMoney() {
        number<quint64>();
        if (byte() == kWideAmount) {
            skipText();
        }
    }
    void skipOptionalMoney() {
        if (byte() != '\0') {
            skipMoney();
        }
    }
    void skipText() { textBytes(); }
    std::optional<QString> optionalText(record_codec::TextPool* recurring = nullptr) {
        if (byte() == '\0') {
            return std::nullopt;
        }
        return text(recurring);
    }
    Money money() {
        const auto units = qint64(number<quint64>());
        const char scaleByte = byte();
        if (scaleByte == kWideAmount) {
            const std::optional<Money> wide = Money::parse(text());
            if (!wide) {
                throw std::out_of_range("amount");
            }
            return *wide;
        }
        const int scale = static_cast<unsigned char>(scaleByte);
        if (scale > Money::kMaxScale) {
            throw std::out_of_range("scale");
        }
        return Money::fromUnits(units, scale);
    }
    std::optional<Money> optionalMoney() {
        if (byte() == '\0') {
            return std::nullopt;
        }
        return money();
    }
    bool atEnd() const { return at_ == end_; }

  private:
    QByteArrayView bytes(quint32 size) {
        need(size);
        const QByteArrayView taken(at_, qsizetype(size));
        at_ += size;
        return taken;
    }
    void need(size_t bytes) const {
        if (size_t(end_ - at_) < bytes) {
            throw std::out_of_range("record");
        }
    }

    const char* at_;
    const char* end_;
};
}  // namespace

namespace record_codec {
QString TextPool::text(QByteArrayView utf8) {
    // Looked up by the stored bytes themselves: no copy unless the text is new.
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (const auto found = texts_.constFind(key); found != texts_.cend()) {
        return *found;
    }
    QString value = QString::fromUtf8(utf8);
    texts_.insert(QByteArray(utf8.data(), utf8.size()), value);
    return value;
}

QByteArray packProduct(const ProductModel& product) {
    Packer pack(kProductLayout);
    for (const QString* text :
         {&product.productId, &product.name, &product.price, &product.barcode, &product.description,
          &product.quantity, &product.tax, &product.category, &product.stockQuantity}) {
        pack.text(*text);
    }
    pack.number(quint32(product.images.size()));
    for (const QString& image : product.images) {
        pack.text(image);
    }
    pack.number(quint32(product.isOnline ? 1 : 0));
    pack.text(product.lowStockLevel);
    return pack.done();
}

// Steps over the leading texts by their lengths without building strings. No value means an
// unusable record; a null category comes back as a null text.
std::optional<QString> unpackProductCategory(QByteArrayView packed, TextPool& recurring) {
    try {
        Unpacker unpack(packed);
        if (unpack.byte() != kProductLayout) {
            return std::nullopt;
        }
        // Id, name, price, barcode, description, quantity and tax come first.
        for (int text = 0; text < 7; ++text) {
            unpack.skipText();
        }
        return unpack.text(&recurring);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

ProductPtr unpackProduct(QByteArrayView packed, TextPool& recurring) {
    try {
        Unpacker unpack(packed);
        if (unpack.byte() != kProductLayout) {
            return nullptr;
        }
        auto product = std::make_shared<ProductModel>();
        // In the packed order; the figures and the category recur across a catalogue.
        product->productId = unpack.text();
        product->name = unpack.text();
        product->price = unpack.text(&recurring);
        product->barcode = unpack.text();
        product->description = unpack.text();
        product->quantity = unpack.text(&recurring);
        product->tax = unpack.text(&recurring);
        product->category = unpack.text(&recurring);
        product->stockQuantity = unpack.text(&recurring);
        const auto images = unpack.number<quint32>();
        for (quint32 i = 0; i < images; ++i) {
            product->images.append(unpack.text());
        }
        product->isOnline = unpack.number<quint32>() != 0;
        product->lowStockLevel = unpack.text(&recurring);
        return unpack.atEnd() ? product : nullptr;
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

std::optional<QByteArray> packOrder(const OrderModel& order) {
    Packer pack(kOrderLayout);
    for (const QString* text :
         {&order.id, &order.orderNo, &order.datetime, &order.customer, &order.user}) {
        pack.text(*text);
    }
    for (const Money* amount :
         {&order.total, &order.tax, &order.cash, &order.change, &order.subtotal, &order.discount}) {
        pack.money(*amount);
    }
    pack.number(quint32(order.products.size()));
    for (const OrderItem& item : order.products) {
        pack.optionalText(item.productId);
        pack.optionalText(item.quantity);
        pack.optionalText(item.name);
        pack.optionalMoney(item.price);
        pack.optionalMoney(item.tax);
        pack.optionalMoney(item.discount);
    }
    pack.number(quint32(order.payments.size()));
    for (const OrderPayment& tender : order.payments) {
        pack.text(tender.method);
        pack.money(tender.amount);
        pack.text(tender.reference);
    }
    return pack.done();
}

namespace {
OrderPtr unpackOrderWith(QByteArrayView packed, TextPool* recurring) {
    try {
        Unpacker unpack(packed);
        if (unpack.byte() != kOrderLayout) {
            return nullptr;
        }
        auto order = std::make_shared<OrderModel>();
        // In the packed order; the customer, the cashier and the lines' quantities recur
        // across a store's orders (a product id has too many values to gain from it).
        order->id = unpack.text();
        order->orderNo = unpack.text();
        order->datetime = unpack.text();
        order->customer = unpack.text(recurring);
        order->user = unpack.text(recurring);
        for (Money* amount : {&order->total, &order->tax, &order->cash, &order->change,
                              &order->subtotal, &order->discount}) {
            *amount = unpack.money();
        }
        const auto items = unpack.number<quint32>();
        order->products.reserve(qsizetype(std::min<quint32>(items, 1024)));
        for (quint32 i = 0; i < items; ++i) {
            OrderItem item;
            item.productId = unpack.optionalText();
            item.quantity = unpack.optionalText(recurring);
            item.name = unpack.optionalText(recurring);
            item.price = unpack.optionalMoney();
            item.tax = unpack.optionalMoney();
            item.discount = unpack.optionalMoney();
            order->products.append(std::move(item));
        }
        const auto tenders = unpack.number<quint32>();
        for (quint32 i = 0; i < std::min<quint32>(tenders, 16); ++i) {
            OrderPayment tender;
            tender.method = unpack.text(recurring);
            tender.amount = unpack.money();
            tender.reference = unpack.text();
            order->payments.append(std::move(tender));
        }
        return unpack.atEnd() ? order : nullptr;
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

// A quantity text as a whole number, the way QString::toLongLong reads it after trimming.
std::optional<qint64> wholeQuantity(QByteArrayView utf8) {
    qint64 value = 0;
    bool digitsOnly = !utf8.isEmpty() && utf8.size() <= 18;
    for (const char c : utf8) {
        if (c < '0' || c > '9') {
            digitsOnly = false;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (digitsOnly) {
        return value;
    }
    bool whole = false;
    value = QString::fromUtf8(utf8).trimmed().toLongLong(&whole);
    return whole ? std::optional<qint64>(value) : std::nullopt;
}
}  // namespace

OrderPtr unpackOrder(QByteArrayView packed, TextPool& recurring) {
    return unpackOrderWith(packed, &recurring);
}

OrderPtr unpackOrder(QByteArrayView packed) {
    return unpackOrderWith(packed, nullptr);
}

std::optional<OrderFacts> orderFacts(QByteArrayView packed) {
    try {
        Unpacker unpack(packed);
        if (unpack.byte() != kOrderLayout) {
            return std::nullopt;
        }
        OrderFacts facts;
        facts.id = unpack.textBytes();
        facts.number = unpack.textBytes();
        facts.datetime = unpack.textBytes();
        facts.hasCustomer = !unpack.textBytes().isEmpty();
        unpack.skipText();  // the cashier
        facts.total = unpack.money();
        for (int amount = 0; amount < 5; ++amount) {
            unpack.skipMoney();
        }
        const auto items = unpack.number<quint32>();
        for (quint32 i = 0; i < items; ++i) {
            if (unpack.byte() != '\0') {
                unpack.skipText();  // the product id
            }
            if (const std::optional<QByteArrayView> quantity = unpack.optionalTextBytes()) {
                if (const std::optional<qint64> units = wholeQuantity(*quantity);
                    units && *units > 0) {
                    facts.units += *units;
                }
            }
            if (unpack.byte() != '\0') {
                unpack.skipText();  // the name
            }
            for (int amount = 0; amount < 3; ++amount) {
                unpack.skipOptionalMoney();
            }
        }
        const auto tenders = unpack.number<quint32>();
        for (quint32 i = 0; i < std::min<quint32>(tenders, 16); ++i) {
            unpack.skipText();
            unpack.skipMoney();
            unpack.skipText();
        }
        return unpack.atEnd() ? std::optional<OrderFacts>(facts) : std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

std::optional<QByteArrayView> orderId(QByteArrayView packed) {
    try {
        Unpacker unpack(packed);
        if (unpack.byte() != kOrderLayout) {
            return std::nullopt;
        }
        return unpack.textBytes();
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

bool isCurrentRecord(QByteArrayView packed) {
    return !packed.isEmpty() &&
           (packed.front() == kOrderLayout || packed.front() == kProductLayout);
}
}  // namespace record_codec
