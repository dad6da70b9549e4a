/*
 * Keeps a list of orders as packed records laid end to end in byte blocks, each found through a
 * slot giving its block, offset, size and instant. A new record is packed, checked, stored and
 * given a slot, then entered in the time index, the id index and the running figures, either at
 * once or for a whole batch by index(). Indexes and selections hold list positions, not pointers,
 * so a replaced record may move in memory while its position stands. Removal shifts positions, so
 * it renews the generation, and selections made earlier read as empty.
 */
#include "storage/packed_orders.h"

#include <algorithm>
#include <atomic>

#include "logging.h"
#include "storage/record_codec.h"

namespace {
// A block holds records up to this many bytes (a larger record gets a block of its own); the
// first blocks of a short list are smaller.
constexpr qsizetype kBlockBytes = qsizetype{1} << 20;
constexpr qsizetype kFirstBlockBytes = 4096;
// Replaced and removed records' bytes are given back once they outweigh the live ones.
constexpr qint64 kWasteWorthCompacting = qint64{64} << 10;

// Numbers are unique across all lists of the process, so another list assigned to the same address
// is told apart. They start at 1, which leaves 0 to a default-made selection; the counter is
// atomic because lists may be built on several threads.
quint64 newGeneration() {
    static std::atomic<quint64> last{0};
    return ++last;
}

// Two ids can share a hash, so a match here is only a candidate: positionOf() and indexId()
// compare the id's bytes as well. The seed is fixed so that equal bytes give equal hashes in both.
quint64 idHash(QByteArrayView utf8) {
    return quint64(qHash(utf8, size_t{0}));
}

// The instant of an order's date-time; one that does not read is said on the console once,
// when the order is kept, and the order is then in no range of time.
qint64 instantOf(const record_codec::OrderFacts& facts) {
    const QString text = QString::fromUtf8(facts.datetime);
    const std::optional<LocalMicros> at = parseLocalDateTimeText(text);
    if (!at) {
        qCWarning(lcOrders).noquote() << "Skipping order" << QString::fromUtf8(facts.number)
                                      << "with unreadable date-time" << text;
        // The same value as PackedOrders::kUnreadable, which is private to the class; the two must
        // stay equal, or such orders would enter the time index.
        return std::numeric_limits<qint64>::min();
    }
    return at->time_since_epoch().count();
}
}  // namespace

DayFigures OrderFigures::day(QDate day) const {
    const auto found = days.find(day.toJulianDay());
    return found == days.end() ? DayFigures{} : found->second;
}

OrderPtr OrderSelection::at(qsizetype i) const {
    if (!isCurrent() || i < 0 || i >= qsizetype(positions_.size())) {
        return nullptr;
    }
    return orders_->at(positions_[size_t(i)]);
}

QList<OrderPtr> OrderSelection::unpacked() const {
    QList<OrderPtr> orders;
    orders.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) {
        orders.append(at(i));
    }
    return orders;
}

// Sorts positions only and unpacks nothing. The copy keeps the list and generation, so a selection
// that is out of date stays so.
OrderSelection OrderSelection::inListOrder() const {
    OrderSelection sorted = *this;
    std::sort(sorted.positions_.begin(), sorted.positions_.end());
    return sorted;
}

OrderSelection OrderSelection::with(const OrderSelection& other) const {
    OrderSelection both = inListOrder();
    // Positions of another list, or from before a removal, would name the wrong orders here, so
    // such a selection adds nothing.
    if (!other.isCurrent() || other.orders_ != orders_) {
        return both;
    }
    const OrderSelection more = other.inListOrder();
    std::vector<quint32> positions;
    // set_union needs both inputs sorted, hence the list order above, and keeps a shared position
    // once: {1, 4} and {2, 4} give {1, 2, 4}.
    std::set_union(both.positions_.begin(), both.positions_.end(), more.positions_.begin(),
                   more.positions_.end(), std::back_inserter(positions));
    both.positions_ = std::move(positions);
    return both;
}

std::optional<qsizetype> OrderSelection::listPositionOf(QStringView id) const {
    return isCurrent() ? orders_->positionOf(id) : std::nullopt;
}

// The selection holds a plain pointer and reads the list through it, so the list must still exist
// at that address when this is called.
bool OrderSelection::isCurrent() const {
    return orders_ && orders_->generation_ == generation_;
}

PackedOrders::PackedOrders() : generation_(newGeneration()) {}

PackedOrders::PackedOrders(const QList<OrderPtr>& orders) : PackedOrders() {
    for (const OrderPtr& order : orders) {
        if (order) {
            appendUnindexed(*order);
        }
    }
    // Indexing once at the end sorts the times in one go instead of inserting each order into its
    // place.
    index();
}

PackedOrders::PackedOrders(std::initializer_list<OrderPtr> orders)
    : PackedOrders(QList<OrderPtr>(orders)) {}

OrderPtr PackedOrders::at(qsizetype position) const {
    if (position < 0 || position >= size()) {
        return nullptr;
    }
    return record_codec::unpackOrder(record(position));
}

OrderPtr PackedOrders::find(QStringView id) const {
    const std::optional<qsizetype> position = positionOf(id);
    return position ? at(*position) : nullptr;
}

std::optional<qsizetype> PackedOrders::positionOf(QStringView id) const {
    // An id kept apart shares its hash with a different id in byIdHash_, where the comparison
    // below would report it as not listed; so it is looked for here first.
    if (!idsApart_.isEmpty()) {
        if (const auto apart = idsApart_.constFind(id.toString()); apart != idsApart_.cend()) {
            return *apart;
        }
    }
    const QByteArray utf8 = id.toUtf8();
    const auto found = byIdHash_.constFind(idHash(utf8));
    if (found == byIdHash_.cend() ||
        record_codec::orderId(record(*found)) != QByteArrayView(utf8)) {
        return std::nullopt;
    }
    return *found;
}

// Does not check the position, unlike at(). The view points into a block, so it must not be kept
// across a change to the list: compaction frees the old blocks.
QByteArrayView PackedOrders::record(qsizetype position) const {
    return bytesOf(slots_[size_t(position)]);
}

QList<OrderPtr> PackedOrders::unpacked() const {
    QList<OrderPtr> orders;
    orders.reserve(size());
    for (const OrderPtr& order : *this) {
        orders.append(order);
    }
    return orders;
}

// Fills in block, offset and size only; the caller must set the slot's instant, which is 0 until
// then.
PackedOrders::Slot PackedOrders::store(QByteArrayView packed) {
    if (blocks_.empty() || blocks_.back().size() + packed.size() > blocks_.back().capacity()) {
        QByteArray block;
        // A new block is about as large as the live records so far, within the two limits: 4096
        // bytes for an empty list, 10,000 when 10,000 bytes are live, 1 MiB from there on.
        // Appending stays within the reserved capacity, so a block is not reallocated as it fills.
        block.reserve(
            std::max(packed.size(),
                     std::clamp<qsizetype>(qsizetype(liveBytes_), kFirstBlockBytes, kBlockBytes)));
        blocks_.push_back(std::move(block));
    }
    QByteArray& block = blocks_.back();
    Slot slot;
    slot.block = quint32(blocks_.size() - 1);
    slot.offset = quint32(block.size());
    slot.size = quint32(packed.size());
    block.append(packed.data(), packed.size());
    liveBytes_ += packed.size();
    return slot;
}

QByteArrayView PackedOrders::bytesOf(const Slot& slot) const {
    return QByteArrayView(blocks_[slot.block].constData() + slot.offset, qsizetype(slot.size));
}

// Ties put the higher position first because readers walk the index backwards: positions 2 and 5
// of one instant are kept as 5, 2 and read as 2, 5.
bool PackedOrders::earlier(quint32 a, quint32 b) const {
    const qint64 atA = slots_[a].at;
    const qint64 atB = slots_[b].at;
    return atA != atB ? atA < atB : a > b;
}

// The slot must already hold its final instant, since earlier() reads it from there. An order
// later than all others lands at the end, so nothing has to shift.
void PackedOrders::indexTime(quint32 position) {
    if (slots_[position].at == kUnreadable) {
        return;
    }
    const auto place =
        std::lower_bound(byTime_.begin(), byTime_.end(), position,
                         [this](quint32 listed, quint32 added) { return earlier(listed, added); });
    byTime_.insert(place, position);
}

// Must run while the slot still holds the instant it was indexed under; the binary search would
// otherwise look in the wrong place.
void PackedOrders::unindexTime(quint32 position) {
    if (slots_[position].at == kUnreadable) {
        return;
    }
    const auto place =
        std::lower_bound(byTime_.begin(), byTime_.end(), position,
                         [this](quint32 listed, quint32 gone) { return earlier(listed, gone); });
    if (place != byTime_.end() && *place == position) {
        byTime_.erase(place);
    }
}

// Callers that index many records go through positions in ascending order, which is what makes the
// first listed of a repeated id the one kept.
void PackedOrders::indexId(quint32 position) {
    const QByteArrayView id = record_codec::orderId(record(position)).value_or(QByteArrayView());
    const quint64 hash = idHash(id);
    const auto found = byIdHash_.constFind(hash);
    if (found == byIdHash_.cend()) {
        byIdHash_.insert(hash, position);
        return;
    }
    if (record_codec::orderId(record(*found)) == id) {
        return;  // listed twice: the first is the one found
    }
    // Another id of the same hash; of one listed twice, the first is the one found.
    const QString apart = QString::fromUtf8(id);
    if (!idsApart_.contains(apart)) {
        idsApart_.insert(apart, position);
    }
}

// Adds a record's figures with sign +1 and takes the same ones back with -1, reading them from the
// stored bytes. Those bytes must therefore still be in their block, and the slot's instant
// unchanged, when an order is taken out.
void PackedOrders::count(const Slot& slot, int sign) {
    const std::optional<record_codec::OrderFacts> facts = record_codec::orderFacts(bytesOf(slot));
    if (!facts) {
        return;
    }
    const Money total = sign > 0 ? facts->total : -facts->total;
    figures_.orders += sign;
    figures_.totals += total;
    figures_.customers += facts->hasCustomer ? sign : 0;
    // The day the text names: no time-zone lookup per order.
    const std::optional<QDate> day = localDateOfText(QString::fromUtf8(facts->datetime));
    if (!day) {
        return;
    }
    const auto [entry, added] = figures_.days.try_emplace(day->toJulianDay());
    DayFigures& figures = entry->second;
    figures.units += sign * facts->units;
    // A text can name a day and still not read as an instant; its units then count for that day,
    // but not its total or the order itself.
    if (slot.at != kUnreadable) {
        figures.total += total;
        figures.orders += sign;
    }
    // Dropping an entry that is all zero loses nothing: try_emplace starts it from zero again if
    // the day comes back.
    if (figures.orders == 0 && figures.units == 0 && figures.total.isZero()) {
        figures_.days.erase(entry);
    }
}

void PackedOrders::append(const OrderModel& order) {
    const std::optional<QByteArray> packed = record_codec::packOrder(order);
    if (!packed || !appendUnindexed(*packed)) {
        return;
    }
    // The positions of earlier orders do not change, so the generation stays and existing
    // selections remain current, without the new order.
    const auto position = quint32(slots_.size() - 1);
    indexTime(position);
    indexId(position);
    count(slots_[position], +1);
}

void PackedOrders::append(const OrderPtr& order) {
    if (order) {
        append(*order);
    }
}

void PackedOrders::put(const OrderModel& order) {
    const std::optional<qsizetype> listed = positionOf(order.id);
    if (!listed) {
        append(order);
        return;
    }
    const std::optional<QByteArray> packed = record_codec::packOrder(order);
    // Checked before anything is touched, so a record that cannot be packed or read back leaves
    // the listed order as it was.
    if (!packed || !record_codec::orderFacts(*packed)) {
        return;
    }
    const auto position = quint32(*listed);
    // The old record leaves the figures and the time index before its slot is overwritten, as both
    // read that slot. The id index needs no change: id and position stay the same.
    count(slots_[position], -1);
    unindexTime(position);
    liveBytes_ -= slots_[position].size;
    wastedBytes_ += slots_[position].size;
    Slot slot = store(*packed);
    slot.at = instantOf(*record_codec::orderFacts(*packed));
    slots_[position] = slot;
    indexTime(position);
    count(slot, +1);
    compactIfWasteful();
}

bool PackedOrders::remove(const QList<QString>& ids) {
    std::vector<quint32> gone;
    for (const QString& id : ids) {
        if (const std::optional<qsizetype> position = positionOf(id)) {
            gone.push_back(quint32(*position));
        }
    }
    if (gone.empty()) {
        return false;
    }
    std::sort(gone.begin(), gone.end());
    // An id given twice yields its position twice; left in, it would make the shifts below too
    // large.
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    // The position each kept order moves to: its old one less the removed before it.
    const auto shifted = [&gone](quint32 position) {
        // With 1 and 3 removed, position 4 has two removed before it and becomes 2, and position 2
        // becomes 1.
        return position -
               quint32(std::lower_bound(gone.begin(), gone.end(), position) - gone.begin());
    };
    std::vector<Slot> kept;
    kept.reserve(slots_.size() - gone.size());
    for (quint32 position = 0; position < quint32(slots_.size()); ++position) {
        if (std::binary_search(gone.begin(), gone.end(), position)) {
            count(slots_[position], -1);
            liveBytes_ -= slots_[position].size;
            wastedBytes_ += slots_[position].size;
        } else {
            kept.push_back(slots_[position]);
        }
    }
    // Shifting keeps the kept orders in the same relative order, ties included, so the time index
    // needs no new sort.
    std::vector<quint32> byTime;
    byTime.reserve(byTime_.size());
    for (const quint32 position : byTime_) {
        if (!std::binary_search(gone.begin(), gone.end(), position)) {
            byTime.push_back(shifted(position));
        }
    }
    slots_ = std::move(kept);
    byTime_ = std::move(byTime);
    byIdHash_.clear();
    idsApart_.clear();
    for (quint32 position = 0; position < quint32(slots_.size()); ++position) {
        indexId(position);
    }
    generation_ = newGeneration();
    // Runs only after slots_ holds the kept orders alone, since compaction copies whatever slots_
    // names.
    compactIfWasteful();
    return true;
}

bool PackedOrders::appendUnindexed(const OrderModel& order) {
    const std::optional<QByteArray> packed = record_codec::packOrder(order);
    return packed && appendUnindexed(*packed);
}

bool PackedOrders::appendUnindexed(QByteArrayView packed) {
    const std::optional<record_codec::OrderFacts> facts = record_codec::orderFacts(packed);
    // Positions are held as quint32 in the indexes and selections, which bounds the length of the
    // list.
    if (!facts || slots_.size() >= std::numeric_limits<quint32>::max()) {
        return false;
    }
    Slot slot = store(packed);
    slot.at = instantOf(*facts);
    slots_.push_back(slot);
    return true;
}

void PackedOrders::appendUnindexed(PackedOrders&& later) {
    if (blocks_.empty()) {
        *this = std::move(later);
        return;
    }
    // Its blocks move as they are: the last of ours gives back what it has left.
    blocks_.back().squeeze();
    // The block numbers in the later slots count from 0, so each moves up by the blocks already
    // here: with 3 of ours, its block 0 becomes 3. Offsets and instants stay valid.
    const auto firstBlock = quint32(blocks_.size());
    for (QByteArray& block : later.blocks_) {
        blocks_.push_back(std::move(block));
    }
    slots_.reserve(slots_.size() + later.slots_.size());
    for (Slot slot : later.slots_) {
        slot.block += firstBlock;
        slots_.push_back(slot);
    }
    liveBytes_ += later.liveBytes_;
    wastedBytes_ += later.wastedBytes_;
    later = PackedOrders();
}

// Starts from nothing, so it may also be run on a list already indexed without counting an order
// twice.
void PackedOrders::index() {
    byTime_.clear();
    byTime_.reserve(slots_.size());
    byIdHash_.clear();
    byIdHash_.reserve(qsizetype(slots_.size()));
    idsApart_.clear();
    figures_ = {};
    for (quint32 position = 0; position < quint32(slots_.size()); ++position) {
        if (slots_[position].at != kUnreadable) {
            byTime_.push_back(position);
        }
        indexId(position);
        count(slots_[position], +1);
    }
    std::sort(byTime_.begin(), byTime_.end(),
              [this](quint32 a, quint32 b) { return earlier(a, b); });
    generation_ = newGeneration();
}

OrderSelection PackedOrders::between(LocalMicros from, LocalMicros to) const {
    OrderSelection selection;
    selection.orders_ = this;
    selection.generation_ = generation_;
    const qint64 after = from.time_since_epoch().count();
    const qint64 before = to.time_since_epoch().count();
    if (!(after < before)) {
        return selection;
    }
    // Both searches rely on byTime_ ascending by instant. For instants 10, 20, 20, 30 and the
    // range 10 to 30, the first stops at index 1 and the second at index 3, leaving the two 20s.
    const auto first = std::partition_point(byTime_.begin(), byTime_.end(), [&](quint32 position) {
        return slots_[position].at <= after;
    });
    const auto last = std::partition_point(
        first, byTime_.end(), [&](quint32 position) { return slots_[position].at < before; });
    // Newest first; the same instant in list order.
    selection.positions_.assign(std::make_reverse_iterator(last),
                                std::make_reverse_iterator(first));
    return selection;
}

OrderSelection PackedOrders::between(const QDateTime& start, const QDateTime& end) const {
    return between(toMicros(start), toMicros(end));
}

OrderSelection PackedOrders::where(const std::function<bool(const OrderModel&)>& keep) const {
    OrderSelection selection;
    selection.orders_ = this;
    selection.generation_ = generation_;
    for (auto it = byTime_.rbegin(); it != byTime_.rend(); ++it) {
        if (const OrderPtr order = at(*it); order && keep(*order)) {
            selection.positions_.push_back(*it);
        }
    }
    return selection;
}

OrderSelection PackedOrders::whereHead(const std::function<bool(const OrderModel&)>& keep) const {
    OrderSelection selection;
    selection.orders_ = this;
    selection.generation_ = generation_;
    // One model is refilled for each order, so `keep` must not hold on to a reference to it after
    // returning.
    OrderModel head;
    for (auto it = byTime_.rbegin(); it != byTime_.rend(); ++it) {
        const std::optional<record_codec::OrderFacts> facts = this->facts(*it);
        if (!facts) {
            continue;
        }
        head.id = QString::fromUtf8(facts->id);
        head.orderNo = QString::fromUtf8(facts->number);
        head.datetime = QString::fromUtf8(facts->datetime);
        if (keep(head)) {
            selection.positions_.push_back(*it);
        }
    }
    return selection;
}

OrderSelection PackedOrders::undated() const {
    OrderSelection selection;
    selection.orders_ = this;
    selection.generation_ = generation_;
    for (quint32 position = 0; position < quint32(slots_.size()); ++position) {
        if (slots_[position].at == kUnreadable) {
            selection.positions_.push_back(position);
        }
    }
    return selection;
}

OrderPtr PackedOrders::newest() const {
    // The index ends with the latest instant and, among equals, the lowest list position.
    return byTime_.empty() ? nullptr : at(byTime_.back());
}

void PackedOrders::compactIfWasteful() {
    // Both limits must be reached: 100,000 wasted bytes beside 300,000 live ones are left alone,
    // and at 300,000 they are given back. Each copy of the live records is thus paid for by at
    // least as many bytes freed.
    if (wastedBytes_ < kWasteWorthCompacting || wastedBytes_ < liveBytes_) {
        return;
    }
    // The old blocks stay alive in this local until every record is copied out of them. List
    // positions do not change, so indexes and selections stay valid.
    std::vector<QByteArray> old = std::move(blocks_);
    blocks_.clear();
    liveBytes_ = 0;
    for (Slot& slot : slots_) {
        const qint64 at = slot.at;
        slot =
            store(QByteArrayView(old[slot.block].constData() + slot.offset, qsizetype(slot.size)));
        // store() returns a fresh slot without the instant, so the old one is carried over.
        slot.at = at;
    }
    wastedBytes_ = 0;
}
