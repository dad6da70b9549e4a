#pragma once

#include <QString>

// How much a notice matters to the cashier; the screens choose its colours from it.
enum class NoticeSeverity {
    Done,     // what the cashier asked for is done (an export)
    Caution,  // a limit the cashier meets: the stock limit, low stock
    Warning,  // something went wrong and nothing is lost: a receipt not printed
    Error,    // it could not be done: a sale not saved, an export failed, out of stock
};

// A floating notification as core reports it: what happened, in words, and how much it
// matters.
struct Notice {
    NoticeSeverity severity = NoticeSeverity::Warning;
    QString title;
    QString text;
};
