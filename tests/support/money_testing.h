#pragma once

#include <QTest>

#include "money/money.h"

// An amount written as a decimal text in a test: kwacha("19.99"). A text that does not
// read is a mistake in the test, so it stops the run.
inline Money kwacha(const char* text) {
    const std::optional<Money> amount = Money::parse(QString::fromLatin1(text));
    if (!amount) {
        qFatal("not an amount: %s", text);
    }
    return *amount;
}

// An amount written as a number literal: kwacha(19.99) is exactly 19.99, the decimal the
// literal was written as.
inline Money kwacha(double literal) {
    const std::optional<Money> amount = Money::fromDouble(literal);
    if (!amount) {
        qFatal("not an amount: %g", literal);
    }
    return *amount;
}

// QCOMPARE prints a failed amount comparison as the amount text.
inline char* toString(const Money& amount) {
    return QTest::toString(amount.text());
}
