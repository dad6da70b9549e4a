#include "storage/record_codec.h"

#include <cstring>
#include <stdexcept>

namespace {
// The first byte of every record; a change of the layout takes a new value, and records of
// another value are made again from their documents.
constexpr char kProductLayout = 'Q';  // 'P' before the product kept its low-stock level
// 'O' before the lines kept their name and prices, 'L' before the discounts, 'D' and 'T'
// before the sale kept both its discounts and its tenders.
constexpr char kOrderLayout = 'U';
constexpr quint32 kNullText = 0xFFFFFFFF;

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
        number(quint32(value.size()));
        bytes_.append(reinterpret_cast<const char*>(value.constData()),
                      value.size() * qsizetype(sizeof(QChar)));
    }
    void optionalText(const std::optional<QString>& value) {
        bytes_.append(value ? '\1' : '\0');
        if (value) {
            text(*value);
        }
    }
    void money(const Money& value) {
        number(quint64(value.units()));  // throws beyond 64 bits
        bytes_.append(char(value.scale()));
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
        const size_t bytes = size_t(size) * sizeof(QChar);
        need(bytes);
        const QByteArrayView utf16(at_, qsizetype(bytes));
        at_ += bytes;
        if (recurring) {
            return recurring->text(utf16);
        }
        QString value(qsizetype(size), Qt::Uninitialized);
        std::memcpy(value.data(), utf16.data(), bytes);
        return value;
    }
    void skipText() {
        const auto size = number<quint32>();
        if (size != kNullText) {
            const size_t bytes = size_t(size) * sizeof(QChar);
            need(bytes);
            at_ += bytes;
        }
    }
    std::optional<QString> optionalText(record_codec::TextPool* recurring = nullptr) {
        if (byte() == '\0') {
            return std::nullopt;
        }
        return text(recurring);
    }
    Money money() {
        const auto units = qint64(number<quint64>());
        const int scale = static_cast<unsigned char>(byte());
        if (scale < 0 || scale > Money::kMaxScale) {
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
QString TextPool::text(QByteArrayView utf16) {
    // Looked up by the stored bytes themselves: no copy unless the text is new.
    const QByteArray key = QByteArray::fromRawData(utf16.data(), utf16.size());
    if (const auto found = texts_.constFind(key); found != texts_.cend()) {
        return *found;
    }
    QString value(utf16.size() / qsizetype(sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(value.data(), utf16.data(), size_t(utf16.size()));
    texts_.insert(QByteArray(utf16.data(), utf16.size()), value);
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
    try {
        Packer pack(kOrderLayout);
        for (const QString* text :
             {&order.id, &order.orderNo, &order.datetime, &order.customer, &order.user}) {
            pack.text(*text);
        }
        for (const Money* amount : {&order.total, &order.tax, &order.cash, &order.change,
                                    &order.subtotal, &order.discount}) {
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
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

OrderPtr unpackOrder(QByteArrayView packed, TextPool& recurring) {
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
        order->customer = unpack.text(&recurring);
        order->user = unpack.text(&recurring);
        for (Money* amount : {&order->total, &order->tax, &order->cash, &order->change,
                              &order->subtotal, &order->discount}) {
            *amount = unpack.money();
        }
        const auto items = unpack.number<quint32>();
        order->products.reserve(qsizetype(std::min<quint32>(items, 1024)));
        for (quint32 i = 0; i < items; ++i) {
            OrderItem item;
            item.productId = unpack.optionalText();
            item.quantity = unpack.optionalText(&recurring);
            item.name = unpack.optionalText(&recurring);
            item.price = unpack.optionalMoney();
            item.tax = unpack.optionalMoney();
            item.discount = unpack.optionalMoney();
            order->products.append(std::move(item));
        }
        const auto tenders = unpack.number<quint32>();
        for (quint32 i = 0; i < std::min<quint32>(tenders, 16); ++i) {
            OrderPayment tender;
            tender.method = unpack.text(&recurring);
            tender.amount = unpack.money();
            tender.reference = unpack.text();
            order->payments.append(std::move(tender));
        }
        return unpack.atEnd() ? order : nullptr;
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}
}  // namespace record_codec
