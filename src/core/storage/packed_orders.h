#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "models/order_model.h"
#include "money/money.h"
#include "storage/record_codec.h"
#include "text/date_time_text.h"

class PackedOrders;

// The figures of one local day, as the orders' date-time texts name it.
struct DayFigures {
    Money total;           // of that day's orders whose date-time reads as an instant
    qsizetype orders = 0;  // those orders
    qint64 units = 0;      // the units sold that day (record_codec::OrderFacts::units)
};

// Figures over every order of a list, kept as orders are added, replaced and removed, so
// that no page reads every order to show them.
struct OrderFigures {
    qsizetype orders = 0;
    Money totals;                       // the sum of every order's total
    qsizetype customers = 0;            // orders that name a customer
    std::map<qint64, DayFigures> days;  // by the day's Julian day number

    DayFigures day(QDate day) const;
};

// Some orders of a list (a range of the history, what a search found), by their positions in
// it, unpacked one at a time as they are read. Once the list is replaced or loses an order
// (positions then name other orders) it reads as empty until it is made again.
class OrderSelection {
  public:
    OrderSelection() = default;

    qsizetype size() const { return isCurrent() ? qsizetype(positions_.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    // The i-th order of the selection, unpacked; null out of range.
    OrderPtr at(qsizetype i) const;
    QList<OrderPtr> unpacked() const;
    bool isCurrent() const;
    // The same orders in list order.
    OrderSelection inListOrder() const;
    // These and those of `other` (of the same list), in list order.
    OrderSelection with(const OrderSelection& other) const;
    // The list position (PackedOrders::at) of the i-th order of the selection.
    qsizetype listPosition(qsizetype i) const { return qsizetype(positions_.at(size_t(i))); }
    // The list position of the order `id` in the list this selection is of; none when the
    // list has no such order (or the selection is no longer current).
    std::optional<qsizetype> listPositionOf(QStringView id) const;

  private:
    friend class PackedOrders;
    const PackedOrders* orders_ = nullptr;
    quint64 generation_ = 0;
    std::vector<quint32> positions_;
};

// A store's orders as their packed records (record_codec, texts in UTF-8), in list order, in
// a few large blocks of bytes, with an index by id and one by time, and the figures the pages
// show over all of them (figures()). An order takes a fraction of the memory it takes
// unpacked (≈ 145 bytes for a sale of two lines against ≈ 735); a page unpacks only the
// orders it shows. Not thread-safe: one thread at a time (a reader thread builds one and
// hands it over).
class PackedOrders {
  public:
    PackedOrders();
    // Packs each order of the list (null entries are skipped); implicit, so that a list of
    // records is kept packed where it is handed over.
    PackedOrders(const QList<OrderPtr>& orders);
    PackedOrders(std::initializer_list<OrderPtr> orders);

    qsizetype size() const { return qsizetype(slots_.size()); }
    bool isEmpty() const { return slots_.empty(); }
    // The order at list position `position`, unpacked; null out of range.
    OrderPtr at(qsizetype position) const;
    OrderPtr front() const { return at(0); }
    OrderPtr last() const { return at(size() - 1); }
    // The first listed order of that id, unpacked; null when none is listed.
    OrderPtr find(QStringView id) const;
    std::optional<qsizetype> positionOf(QStringView id) const;
    // The packed record at a list position, and what it tells without unpacking it.
    QByteArrayView record(qsizetype position) const;
    std::optional<record_codec::OrderFacts> facts(qsizetype position) const {
        return record_codec::orderFacts(record(position));
    }
    // Every order unpacked, in list order (for short lists).
    QList<OrderPtr> unpacked() const;
    // The bytes the records take, and those the blocks hold (replaced records' included
    // until they are given back).
    qint64 recordBytes() const { return liveBytes_; }
    qint64 heldBytes() const { return liveBytes_ + wastedBytes_; }

    // Unpacks one order at a time, in list order.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OrderPtr;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = OrderPtr;

        const_iterator() = default;
        const_iterator(const PackedOrders* orders, qsizetype position)
            : orders_(orders), position_(position) {}
        OrderPtr operator*() const { return orders_->at(position_); }
        const_iterator& operator++() {
            ++position_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++position_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return position_ == other.position_; }

      private:
        const PackedOrders* orders_ = nullptr;
        qsizetype position_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // ---- Changes (the holder announces them) ----
    // Adds the order at the end of the list.
    void append(const OrderModel& order);
    void append(const OrderPtr& order);
    // Replaces the listed order of the same id in place, or adds it at the end.
    void put(const OrderModel& order);
    // Removes the listed orders of these ids; false when none was listed.
    bool remove(const QList<QString>& ids);

    // ---- Building from stored records ----
    // Adds a record packed by record_codec without indexing it; false (nothing added) when it
    // is not an order record of this version. index() must follow before anything is read.
    bool appendUnindexed(QByteArrayView packed);
    bool appendUnindexed(const OrderModel& order);
    // Adds the orders of `later` (built unindexed too, e.g. on another thread) after these.
    void appendUnindexed(PackedOrders&& later);
    // Builds the indexes and figures of everything added unindexed.
    void index();

    // ---- By time ----
    // The orders strictly between the two instants, newest first, orders of the same instant
    // in list order; orders whose date-time does not read are in no range.
    OrderSelection between(LocalMicros from, LocalMicros to) const;
    OrderSelection between(const QDateTime& start, const QDateTime& end) const;
    // Every order with a readable date-time that `keep` accepts, newest first.
    OrderSelection where(const std::function<bool(const OrderModel&)>& keep) const;
    // The same, `keep` shown only each order's id, number and date-time (nothing else is
    // filled in): a look through every order that unpacks none.
    OrderSelection whereHead(const std::function<bool(const OrderModel&)>& keep) const;
    // The orders whose date-time does not read, in list order.
    OrderSelection undated() const;
    // The order of the latest instant (the first listed of several); null without one.
    OrderPtr newest() const;

    const OrderFigures& figures() const { return figures_; }

  private:
    friend class OrderSelection;
    // Where a record lies and its instant (kUnreadable when its date-time does not read).
    struct Slot {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 size = 0;
        qint64 at = 0;
    };
    static constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();

    Slot store(QByteArrayView packed);
    QByteArrayView bytesOf(const Slot& slot) const;
    // By time: ascending instants, the same instant in falling list position.
    bool earlier(quint32 a, quint32 b) const;
    void indexTime(quint32 position);
    void unindexTime(quint32 position);
    void indexId(quint32 position);
    void count(const Slot& slot, int sign);
    void compactIfWasteful();

    std::vector<QByteArray> blocks_;
    std::vector<Slot> slots_;
    std::vector<quint32> byTime_;
    // By a hash of the id's UTF-8 bytes; ids whose hash another id has are in idsApart_.
    QHash<quint64, quint32> byIdHash_;
    QHash<QString, quint32> idsApart_;
    OrderFigures figures_;
    qint64 liveBytes_ = 0;
    qint64 wastedBytes_ = 0;
    quint64 generation_ = 0;
};
