/*
 * Compares PortableInt128 with the compiler's 128-bit integer on 200,000 random pairs. Operands
 * are made as native values, split into words by portable(), run through the two-word operators
 * and joined again by native(), so both results can be compared directly. The widening test needs
 * no built-in type and runs on compilers without one.
 */
#include <QRandomGenerator>
#include <QTest>

#include "money/int128.h"

using money_detail::PortableInt128;

#ifdef __SIZEOF_INT128__
namespace {

using Native = __int128;
using NativeUnsigned = unsigned __int128;

PortableInt128 portable(Native value) {
    // Unsigned, so that the words are taken bit for bit: -1 becomes two words of all ones.
    const auto bits = static_cast<NativeUnsigned>(value);
    return PortableInt128::fromWords(static_cast<std::uint64_t>(bits >> 64),
                                     static_cast<std::uint64_t>(bits));
}

Native native(PortableInt128 value) {
    return static_cast<Native>((NativeUnsigned(value.highWord()) << 64) | value.lowWord());
}

// Operands of every width: the word boundaries (32, 64, 96 bits) are where carries,
// borrows and the division's paths change.
Native operand(QRandomGenerator& random) {
    // Between 1 and 127 bits, so the magnitude stays below 2^127: negating it cannot overflow, and
    // neither can dividing it by -1. The shift below is then 1 to 127, within what the type
    // allows.
    const int bits = int(random.bounded(127)) + 1;
    NativeUnsigned value = (NativeUnsigned(random.generate64()) << 64) | random.generate64();
    value >>= 128 - bits;
    const auto signedValue = static_cast<Native>(value);
    return random.bounded(2) == 0 ? signedValue : -signedValue;
}

}  // namespace
#endif

// The two-word integer against the compiler's own 128-bit integer: the same bits for every
// operation Money uses.
class TestInt128 : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void matchesTheBuiltInInteger() {
#ifndef __SIZEOF_INT128__
        QSKIP("this compiler has no 128-bit integer to compare with");
#else
        // A fixed seed makes a failure repeatable.
        QRandomGenerator random(20261220);
        for (int i = 0; i < 200000; ++i) {
            const Native a = operand(random);
            const Native b = operand(random);
            const PortableInt128 pa = portable(a);
            const PortableInt128 pb = portable(b);
            // Sums and products wrap in the two-word form; compare them as unsigned bits.
            QCOMPARE(native(pa + pb), Native(NativeUnsigned(a) + NativeUnsigned(b)));
            QCOMPARE(native(pa - pb), Native(NativeUnsigned(a) - NativeUnsigned(b)));
            QCOMPARE(native(pa * pb), Native(NativeUnsigned(a) * NativeUnsigned(b)));
            QCOMPARE(native(-pa), Native(-NativeUnsigned(a)));
            QCOMPARE(pa <=> pb, a <=> b);
            QCOMPARE(pa == pb, a == b);
            // A narrow operand can be 0.
            if (b != 0) {
                QCOMPARE(native(pa / pb), a / b);
                QCOMPARE(native(pa % pb), a % b);
            }
            QCOMPARE(static_cast<std::int64_t>(pa), static_cast<std::int64_t>(a));
        }
#endif
    }

    void widensSignedSixtyFourBitValues() {
        for (const std::int64_t value :
             {std::int64_t(0), std::int64_t(-1), std::int64_t(42),
              std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
            const PortableInt128 wide(value);
            QCOMPARE(wide.isNegative(), value < 0);
            QCOMPARE(static_cast<std::int64_t>(wide), value);
            // The sign fills the high word: -1 gives all ones there, 42 gives 0.
            QCOMPARE(wide.highWord(), value < 0 ? ~std::uint64_t(0) : std::uint64_t(0));
        }
    }
};

QTEST_APPLESS_MAIN(TestInt128)
#include "test_int128.moc"
