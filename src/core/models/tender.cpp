/*
 * Maps payment methods to their stored keys and holds the process-wide choice of offered methods
 * and their names. The functions of tender_settings share the one object behind offeredState():
 * configure() replaces it whole, offered() and name() read it. Before configure() runs, the
 * defaults of Offered apply.
 */
#include "models/tender.h"

#include <QHash>

namespace {
struct Offered {
    QList<TenderMethod> methods{TenderMethod::Cash, TenderMethod::MobileMoney, TenderMethod::Card};
    QHash<int, QString> names;
};

// Built at first use. No lock guards it, so configure() has to finish before other threads read.
Offered& offeredState() {
    static Offered state;
    return state;
}

QString defaultName(TenderMethod method) {
    switch (method) {
        case TenderMethod::Cash:
            return QStringLiteral("Cash");
        case TenderMethod::MobileMoney:
            return QStringLiteral("Mobile money");
        case TenderMethod::Card:
            return QStringLiteral("Card");
    }
    return QString();
}
}  // namespace

QString tenderKey(TenderMethod method) {
    switch (method) {
        case TenderMethod::Cash:
            return QStringLiteral("cash");
        case TenderMethod::MobileMoney:
            return QStringLiteral("mobile_money");
        case TenderMethod::Card:
            return QStringLiteral("card");
    }
    return QString();
}

// The match is exact and case-sensitive: "Cash" or " cash" gives nothing, which is why configure()
// trims the key first.
std::optional<TenderMethod> tenderFromKey(QStringView key) {
    for (const TenderMethod method :
         {TenderMethod::Cash, TenderMethod::MobileMoney, TenderMethod::Card}) {
        if (key == tenderKey(method)) {
            return method;
        }
    }
    return std::nullopt;
}

namespace tender_settings {

const QList<TenderMethod>& offered() {
    return offeredState().methods;
}

// The hash holds only names given in the settings; other methods fall back to defaultName().
QString name(TenderMethod method) {
    return offeredState().names.value(static_cast<int>(method), defaultName(method));
}

QStringList configure(QStringView text) {
    Offered configured;
    QStringList skipped;
    if (!text.trimmed().isEmpty()) {
        // A non-blank text starts from cash alone, so "card" offers cash and card, while a blank
        // one keeps the full default list.
        configured.methods = {TenderMethod::Cash};
        for (const QStringView entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Only the first colon separates: "card:A:B" names the card method "A:B".
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            const QStringView key = (colon < 0 ? entry : entry.left(colon)).trimmed();
            const auto method = tenderFromKey(key);
            if (!method) {
                skipped.append(key.toString());
                continue;
            }
            // A repeated key keeps its first place in the list, yet its later name still wins.
            // Cash is already listed, so "cash:Notes" just renames it.
            if (!configured.methods.contains(*method)) {
                configured.methods.append(*method);
            }
            if (colon >= 0 && !entry.mid(colon + 1).trimmed().isEmpty()) {
                configured.names.insert(static_cast<int>(*method),
                                        entry.mid(colon + 1).trimmed().toString());
            }
        }
    }
    offeredState() = configured;
    return skipped;
}

}  // namespace tender_settings
