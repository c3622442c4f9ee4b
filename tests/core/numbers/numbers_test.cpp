/*
 * Checks the number types, their display, the rounding helpers, fixed-point geometry and the
 * random generator. Big integers are compared with results reached another way: algebraic
 * identities, and decimal arithmetic done on strings by powerOfTwo and longProduct. The operands
 * are chosen around the sizes where storage or method changes, since that is where a carry or a
 * sign is easily lost. The remaining tests pin down rounding direction, clamping and which inputs
 * throw.
 */
#include "core/errors.h"
#include "core/numbers/fixed_point.h"
#include "core/numbers/math.h"
#include "core/numbers/number_display.h"
#include "core/random.h"
#include "core/support/printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace ZuEngine {
namespace {

TEST(BigInt, ArithmeticHoldsAcrossTheInlineLimit) {
    std::vector<BigInt> values;
    // Around one machine word, 128 bits, the limbs held inline and past them.
    constexpr int inlineBits = BigInt::inlineLimbs * 64;
    // Twelve widths, three offsets and two signs give 72 values, and each is paired with all of
    // them. Width 0 with offset -1 gives zero, which is why the division checks are guarded.
    for (const int bits : {0, 31, 63, 64, 126, 127, 128, 300, inlineBits - 1, inlineBits, inlineBits + 1, 1400}) {
        for (const int offset : {-1, 0, 1}) {
            values.push_back(BigInt::pow(2, bits) + offset);
            values.push_back(-values.back());
        }
    }
    for (const BigInt& a : values) {
        EXPECT_EQ(BigInt::parse(a.toString()), a);
        for (const BigInt& b : values) {
            EXPECT_EQ(a + b - b, a);
            // The sum may have needed more limbs than the result, but equal values must hash alike
            // however they were reached.
            EXPECT_EQ((a + b - b).hash(), a.hash());
            EXPECT_EQ(a < b, (a - b).sign() < 0);
            if (!b.isZero()) {
                EXPECT_EQ(a * b / b, a);
                EXPECT_LT((a % b).abs(), b.abs());
                // The remainder takes the sign of the dividend, as with built-in integers: -7 % 2
                // is -1. A zero remainder is allowed by the >=.
                EXPECT_GE((a % b).sign() * a.sign(), 0);
            }
        }
        EXPECT_THROW(a / 0, DivideByZeroException);
    }
    EXPECT_EQ(BigInt::pow(2, 127).toString(), "170141183460469231731687303715884105728");
}

TEST(BigInt, KeepsEveryDigitOfLongValues) {
    const BigInt big = BigInt::pow10(400);
    EXPECT_EQ(big.toString(), "1" + std::string(400, '0'));
    EXPECT_EQ((big - 1).toString(), std::string(400, '9'));
    EXPECT_EQ((1 - big).toString(), "-" + std::string(400, '9'));
    // Leading white space and leading zeros are accepted and do not change the value.
    EXPECT_EQ(BigInt::parse(" -000" + std::string(400, '9')), 1 - big);
    EXPECT_EQ(big / BigInt::pow10(150), BigInt::pow10(250));
    EXPECT_EQ(-big / BigInt::pow10(399), -10);
    EXPECT_EQ((big + 7) % BigInt::pow10(200), 7);
    EXPECT_EQ(BigInt::pow10(200) / big, 0);
    EXPECT_EQ(big * big, BigInt::pow10(800));
    // 10^400 is beyond the largest double, about 1.8 * 10^308, so it becomes infinity and does not
    // throw.
    EXPECT_EQ(big.toDouble(), INFINITY);
    EXPECT_EQ(BigInt::pow10(300).toDouble(), 1e300);
    EXPECT_EQ(BigInt::fromDouble(-0x1p900), -BigInt::pow(2, 900));
    // 0x1.8p700 is 1.5 * 2^700, which equals 3 * 2^699, so the conversion must be exact.
    EXPECT_EQ(BigInt::fromDouble(0x1.8p700), BigInt::pow(2, 699) * 3);

    // Values that only just leave 128 bits, and results that come back within them.
    const BigInt limit = BigInt::pow(2, 127);
    EXPECT_EQ((limit - 1 + 1).toString(), "170141183460469231731687303715884105728");
    EXPECT_EQ((-limit).toString(), "-170141183460469231731687303715884105728");
    // -2^127 still fits a signed 128-bit integer and one less does not, so this steps out of the
    // range and back.
    EXPECT_EQ((-limit - 1) + 1, -limit);
    EXPECT_EQ(limit * limit / limit, limit);
    EXPECT_LT(-big, -limit);
    EXPECT_GT(big, limit);
    EXPECT_EQ(BigInt(-limit).hash(), (-limit * 2 / 2).hash());
}

/// The decimal digits of 2^exponent, doubled digit by digit.
std::string powerOfTwo(int exponent) {
    std::string digits = "1"; // lowest digit first
    for (int step = 0; step < exponent; ++step) {
        int carry = 0;
        for (char& digit : digits) {
            // For 16, stored as "61", 6 doubles to 12, leaving 2 and carry 1. Then 1 doubles to 2
            // and the carry makes 3, so "23" reads as 32.
            const int doubled = (digit - '0') * 2 + carry;
            digit = static_cast<char>('0' + doubled % 10);
            carry = doubled / 10;
        }
        // The carry is at most 1, since 9 * 2 + 1 is 19, so a new highest digit can only be 1.
        if (carry != 0) {
            digits += '1';
        }
    }
    return {digits.rbegin(), digits.rend()};
}

TEST(BigInt, CarriesAndBorrowsAcrossItsStorageSizes) {
    // Powers of two at the edges of the inline limbs and of each size of block, and past the largest one kept.
    for (const int bits : {767, 768, 1023, 1024, 1025, 2047, 2048, 4095, 4096, 4097, 5000}) {
        SCOPED_TRACE(bits);
        const BigInt power = BigInt::pow(2, bits);
        // One less than a power of two has all its bits set, so adding 1 carries through every
        // limb and subtracting 1 from the power borrows through them.
        const BigInt below = power - 1;
        EXPECT_EQ(power.toString(), powerOfTwo(bits));
        EXPECT_EQ(below + 1, power);
        EXPECT_EQ((-power + below).toString(), "-1");
        EXPECT_EQ(power - below, 1);
        EXPECT_TRUE((power - power).isZero());
        EXPECT_EQ((below - power).sign(), -1);
        // With p for the power, (p - 1)^2 + 2(p - 1) + 1 equals p^2, which checks a square without
        // a second way to multiply.
        EXPECT_EQ(below * below + below * 2 + 1, power * power);
        EXPECT_EQ((-below * below).toString(), "-" + (below * below).toString());
        EXPECT_EQ(power * power / power, power);
        EXPECT_EQ(power * 0, 0);

        BigInt copy = below;
        BigInt moved = std::move(copy);
        // A value moved from is zero, and stays usable.
        // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what is tested
        EXPECT_TRUE(copy.isZero());
        EXPECT_EQ(moved, below);
        // Assigning to the moved-from value must give it a full value again, which the increment
        // then changes.
        copy = moved;
        copy += 1;
        EXPECT_EQ(copy, power);
        moved = std::move(copy);
        EXPECT_EQ(copy + 5, 5); // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what is tested
        EXPECT_EQ(moved, power);
        // A long value is replaced by a small one, and then has to grow again: 3 * below + below
        // is 4 * below.
        moved = 3;
        EXPECT_EQ(moved * below + below, below * 4);
    }
}

/// The product of two decimal magnitudes, by long multiplication in base 10^9.
std::string longProduct(const std::string& a, const std::string& b) {
    constexpr std::uint64_t base = 1'000'000'000;
    const auto chunks = [](const std::string& digits) {
        std::vector<std::uint64_t> lowFirst;
        // Cuts nine digits at a time from the end, so "12345678901" gives 345678901 and then 12.
        // The index is signed because it drops below zero on the last step, here from 2 to -7.
        for (auto end = static_cast<std::ptrdiff_t>(digits.size()); end > 0; end -= 9) {
            const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, end - 9);
            lowFirst.push_back(
                std::stoull(digits.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin))));
        }
        return lowFirst;
    };
    const std::vector<std::uint64_t> x = chunks(a);
    const std::vector<std::uint64_t> y = chunks(b);
    std::vector<std::uint64_t> product(x.size() + y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < y.size(); ++j) {
            // This fits 64 bits: the product of two chunks is at most (10^9 - 1)^2, and adding two
            // more numbers below 10^9 keeps the sum under 10^18.
            const std::uint64_t sum = product[i + j] + x[i] * y[j] + carry;
            product[i + j] = sum % base;
            carry = sum / base;
        }
        // No earlier row has reached this chunk, so it is still zero and receives just the carry.
        product[i + y.size()] += carry;
    }
    // Drops empty leading chunks but keeps one, so that a product of zero still prints as "0".
    while (product.size() > 1 && product.back() == 0) {
        product.pop_back();
    }
    std::string digits = std::to_string(product.back());
    for (auto chunk = product.rbegin() + 1; chunk != product.rend(); ++chunk) {
        const std::string part = std::to_string(*chunk);
        // Chunks below the first need their leading zeros back: a chunk of 7 stands for 000000007.
        digits += std::string(9 - part.size(), '0') + part;
    }
    return digits;
}

TEST(BigInt, ProductsAreExactWhereverTheMethodChanges) {
    // Operand lengths in limbs: within 128 bits and just past them, around the inline limbs and each size of block,
    // and on both sides of where the long multiplication gives way to splitting the operands, balanced or not.
    const std::pair<int, int> lengths[] = {{2, 1},   {3, 1},   {3, 3},     {12, 1},    {12, 12},  {13, 12},  {16, 16},
                                           {21, 11}, {22, 22}, {24, 24},   {32, 32},   {33, 31},  {40, 13},  {64, 64},
                                           {65, 64}, {90, 30}, {100, 100}, {150, 149}, {200, 60}, {300, 300}};
    // Limbs of all ones carry through every limb of the product; the digits of a plain sequence spread the others.
    const auto allOnes = [](int limbs) { return BigInt::pow(2, 64 * limbs) - 1; };
    const auto spread = [](int limbs) {
        // As many digits as fit the limbs, and enough to need every one of them.
        const auto count = static_cast<std::size_t>(64 * limbs * 0.30102);
        std::string digits(count, '0');
        // The seed depends on the length, so operands of different lengths differ while each run
        // repeats the same digits. Unsigned overflow wraps, which the generator relies on.
        std::uint32_t state = 12'345 + static_cast<std::uint32_t>(limbs);
        for (char& digit : digits) {
            state = state * 1'103'515'245 + 12'345;
            // The digit comes from the upper bits, because the low bits of such a generator repeat
            // after a short period.
            digit = static_cast<char>('0' + (state >> 16) % 10);
        }
        // A leading zero would shorten the number and could leave the top limb unused.
        digits[0] = '9';
        return BigInt::parse(digits);
    };
    for (const auto& [longer, shorter] : lengths) {
        SCOPED_TRACE(testing::Message() << longer << " by " << shorter << " limbs");
        // The third pair mixes both kinds, so the two operands differ in pattern as well as in
        // length.
        for (const auto& [a, b] :
             {std::pair(allOnes(longer), allOnes(shorter)), std::pair(spread(longer), spread(shorter)),
              std::pair(allOnes(longer), spread(shorter))}) {
            const std::string expected = longProduct(a.toString(), b.toString());
            EXPECT_EQ((a * b).toString(), expected);
            EXPECT_EQ((b * -a).toString(), "-" + expected);
            // Here both operands are the same object, which a multiplication may treat as a
            // square.
            EXPECT_EQ((a * a).toString(), longProduct(a.toString(), a.toString()));
        }
    }
}

// The values are made in a worker thread, then read, multiplied and freed in this one after the
// worker has ended. Storage tied to the life of the thread would fail here.
TEST(BigInt, ValuesOutliveTheThreadThatMadeThem) {
    std::vector<BigInt> made;
    std::thread worker([&] {
        BigInt scratch = BigInt::pow10(400);
        for (int round = 0; round < 20; ++round) {
            scratch = scratch * 3 + BigInt::pow10(300 + round);
        }
        made.push_back(scratch);
        made.push_back(scratch * scratch);
    });
    // The join must come before the vector is read, since nothing else orders the two threads.
    worker.join();
    EXPECT_EQ(made[1], made[0] * made[0]);
    // The value is close to 3^20 * 10^400. As 3^20 is 3486784401, with ten digits, the total is
    // 410, and the smaller terms added on the way do not change the length.
    EXPECT_EQ(made[0].toString().size(), 410);
    made.clear();
}

TEST(BigInt, ConversionsAreChecked) {
    EXPECT_EQ(BigInt::fromDouble(-2.9), -2);
    EXPECT_EQ(BigInt::fromDouble(0x1p200), BigInt::pow(2, 200));
    EXPECT_THROW(BigInt::fromDouble(NAN), OverflowException);
    EXPECT_EQ(BigInt::pow10(50).toDouble(), 1e50);
    // Clamping gives the nearest int, while toInt64 below throws: 10^19 is above the 64-bit
    // maximum of about 9.22 * 10^18.
    EXPECT_EQ((-BigInt::pow10(50)).clampToInt(), INT32_MIN);
    EXPECT_THROW(BigInt::pow10(19).toInt64(), OverflowException);
    for (const char* text : {"", "-", "1 2", "1.0", "0x1"}) {
        EXPECT_FALSE(BigInt::tryParse(text)) << text;
    }
}

TEST(BigIntFloat, TruncatesEverywhere) {
    // The float 0.7f lies slightly below 0.7, so the product lies slightly below 70 and is cut to
    // 69.
    EXPECT_EQ((BigIntFloat(100) * 0.7f).toBigInt(), 69);
    // The stored integer is the value times 10^6. The double 2.01 is a little less than 2.01,
    // hence 2,009,999 and not 2,010,000.
    EXPECT_EQ(BigIntFloat(2.01).bigInteger(), 2'009'999);
    EXPECT_EQ((BigIntFloat(-2) / 3).bigInteger(), -666'666);
    EXPECT_EQ(BigIntFloat(-2.7).toBigInt(), -2);
    // The second argument is the number of decimals. These are 1.0000001 and 1.0000009, which
    // agree in their first six decimals and so count as equal, and the hash has to follow the same
    // rule.
    EXPECT_EQ(BigIntFloat(1'000'000'100'000, 12), BigIntFloat(1'000'000'900'000, 12));
    EXPECT_EQ(BigIntFloat(1'000'000'900'000, 12).hash(), BigIntFloat(1).hash());
    EXPECT_EQ((BigIntFloat(BigInt::pow10(60)) * 1.5).toBigInt(), BigInt::pow10(59) * 15);
}

TEST(BigIntFloat, ZeroAndEqualOperandsTakeShortcuts) {
    const BigIntFloat product = BigIntFloat(1.5) * 2;
    // A product holds 12 decimals, six from each factor. Subtracting it from zero keeps them,
    // while adding 1 brings the result back to six.
    EXPECT_EQ((0 - product).accuracy(), 12);
    EXPECT_EQ((product + 1).accuracy(), 6);
    EXPECT_EQ((product / 3).accuracy(), 0);
    EXPECT_EQ(BigIntFloat(2e302).accuracy(), 0);
    // Zero divided by zero is zero, but any other dividend here throws. So does dividing by 1 with
    // 12 decimals, which is 0.000000000001 and vanishes at six.
    EXPECT_EQ(BigIntFloat(0) / 0, 0);
    EXPECT_THROW(BigIntFloat(5) / 0, DivideByZeroException);
    EXPECT_THROW(BigIntFloat(5) / BigIntFloat(1, 12), DivideByZeroException);
}

TEST(BigIntFloat, ConvertsToClampedFloats) {
    // -10^40 is beyond the float range and must stop at the lowest finite float, not at minus
    // infinity.
    EXPECT_EQ(BigIntFloat(-BigInt::pow10(40)).toFloat(), -std::numeric_limits<float>::max());
    // A product below a millionth is no divisor, but it is a magnitude and a sign: the ratio is settled by those first.
    const BigIntFloat tiny(1, 12);
    // Ratios are held between 0 and 1: -1 to 2 gives 0, and 3 to 2 gives 1. The last pair gives 1
    // and not 0.5, because both values are the same at six decimals.
    const std::tuple<BigIntFloat, BigIntFloat, float> ratios[] = {
        {-1, 2, 0}, {3, 2, 1},    {-3, -2, 1},   {1, 4, 0.25f},
        {0, 0, 0},  {5, tiny, 1}, {-5, tiny, 0}, {tiny, BigIntFloat(2, 12), 1}};
    for (const auto& [a, b, ratio] : ratios) {
        EXPECT_EQ(BigIntFloat::divideToFloat01(a, b), ratio)
            << a.bigInteger().toString() << " / " << b.bigInteger().toString();
    }
    EXPECT_THROW(BigIntFloat::divideToFloat01(5, 0), DivideByZeroException);
}

TEST(NumberDisplay, ShowsThreeTruncatedDigits) {
    // Digits are cut and not rounded, so 1999 is 1.99k and not 2k. Letter pairs begin at 10^15
    // with "aa" and advance every three powers: 10^93 is 26 steps further, which is "ba". From
    // 10^2040 on, an exponent is shown instead. The lowest int and the lowest 64-bit integer are
    // written in full.
    const std::pair<std::string, std::string> cases[] = {
        {toDisplayString(999, 0), "999"},
        {toDisplayString(1999, 3), "1.99k"},
        {toDisplayString(1999, 3, true), "1k"},
        {toDisplayString(99'999), "99999"},
        {toDisplayString(-100'000), "-100k"},
        {toDisplayString(1'050'000), "1.05m"},
        {toDisplayString(1'500'000'000), "1.5E+9"},
        {toDisplayString(-2'147'483'647), "-2.14E+9"},
        {toDisplayString(INT32_MIN), "-2147483648"},
        {toDisplayString(INT64_MIN), "-9223372036854775808"},
        {toDisplayString(1'234'000'000'000'000), "1.23aa"},
        {toDisplayString(INT64_MAX), "9.22E+18"},
        {toDisplayString(BigInt::pow10(93)), "1ba"},
        {toDisplayString(BigInt::pow10(2039)), "100zy"},
        {toDisplayString(BigInt::pow10(2040)), "1E+2040"},
        {BigIntFloat(7.0).toString(), "7"},
        {BigIntFloat(-0.5).toString(), "-0.50"},
        {BigIntFloat(1.0625).toString(), "1.06"},
        {BigIntFloat(99.999).toString(), "99.9"},
        {BigIntFloat(100.5).toString(), "100"},
        {BigIntFloat(1234567.8).toString(), "1.23m"},
    };
    for (const auto& [shown, expected] : cases) {
        EXPECT_EQ(shown, expected);
    }
    EXPECT_THROW(getAbbreviation(2043), KeyNotFoundException);
}

TEST(Math, CastsAndRoundingStayInRange) {
    EXPECT_EQ(saturatingCast<int>(-2147483648.9), INT32_MIN);
    // 2^63 is one more than INT64_MAX, so the cast must stop at the maximum. A plain cast of such
    // a double is undefined.
    EXPECT_EQ(saturatingCast<std::int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(saturatingCast<int>(NAN), 0);
    EXPECT_THROW(checkedCast<int>(0x1p31f), OverflowException);
    EXPECT_EQ(saturatingMultiply(INT32_MIN, 2), INT32_MIN);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(roundToInt(2.5), 2);
    EXPECT_EQ(roundToInt(3.5), 4);
    // The floor forgives a tiny shortfall, so a value that missed 3 through rounding still counts
    // as 3.
    EXPECT_EQ(MathExtension::floorToInt(2.99999999999), 3);
    EXPECT_EQ(MathExtension::floorToInt(-1.5), -2);
    // The built-in -1 % 5 is -1, while this result stays in 0 to 4.
    EXPECT_EQ(ZuMath::ensurePositiveMod(-1, 5), 4);
    // Half of 2,147,483,647 rounded up is 2^30. Adding to the dividend first in 32 bits would
    // overflow.
    EXPECT_EQ(ZuMath::roundUpDivide(INT32_MAX, 2), 1 << 30);
}

TEST(Math, ApproximatelyForgivesOnlyTheRoundingOfFloats) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the operands: a gap of 0.5 is forgiven at a million, but 0.00001 is
    // not at 1. Near zero only the very smallest floats pass, such as 2^-148.
    for (const auto& [a, b, equal] : std::vector<Case>{{0, 0, true},
                                                       {1, 1.0000005f, true},
                                                       {1, 1.00001f, false},
                                                       {-1e6f, -1e6f - 0.5f, true},
                                                       {0, 0x1p-148f, true},
                                                       {0, 1e-30f, false},
                                                       {0, -0.001f, false}})
        EXPECT_EQ(approximately(a, b), equal) << a << " and " << b;
}

TEST(FixedPoint, FollowsTheRealFunctions) {
    EXPECT_EQ(FixedPoint::sin(FixedPoint::pi()), 0);
    // One is encoded as 4096, and pi / 2 times 4096 rounds to 6434, so this is the sine of a
    // quarter turn.
    EXPECT_EQ(FixedPoint::sin(FixedPoint::fromEncoded(6434)), 1);
    // The angle is computed from a whole step count, so rounding errors do not add up. The range
    // from -7 to 7 covers more than a full turn either way.
    for (int step = 0; - 7 + step * 0.037 < 7; ++step) {
        const double angle = -7 + step * 0.037;
        const FixedPoint fixed = FixedPoint::fromDouble(angle);
        EXPECT_NEAR(FixedPoint::sin(fixed).toDouble(), std::sin(angle), 0.001);
        EXPECT_NEAR(FixedPoint::cos(fixed).toDouble(), std::cos(angle), 0.001);
    }
    // With both arguments negative, the quotient alone would point to the opposite quadrant.
    EXPECT_NEAR(FixedPoint::atan2(-1, -2).toDouble(), std::atan2(-1, -2), 0.005);
    EXPECT_EQ((Vector2Fixed{3, 4}).magnitude(), 5);
    // The vector is the sine and then the cosine of the angle, so 270 degrees points to negative
    // x.
    EXPECT_EQ(Vector2Fixed::fromUnitAngle(270), (Vector2Fixed{-1, 0}));
    EXPECT_EQ(FixedPoint(1) / 0, 0);
    // 3 / 8192 is 1.5 encoded units and becomes 2, so the conversion rounds and does not truncate.
    EXPECT_EQ(FixedPoint::fromDouble(3.0 / 8192).encodedValue(), 2);
    EXPECT_THROW(FixedPoint::sqrt(-1), ArgumentOutOfRangeException);
}

TEST(Random, IsRepeatableAndCoversExactlyItsRange) {
    Random random(7);
    Random twin(7);
    std::set<int> upward;
    std::set<int> downward;
    for (int draw = 0; draw < 200; ++draw) {
        EXPECT_EQ(random.nextBits(), twin.nextBits());
    }
    for (int draw = 0; draw < 200; ++draw) {
        upward.insert(random.range(-1, 2));
        // The first bound is included and the second is not, also when counting down: from 2 to -1
        // gives 2, 1 and 0.
        downward.insert(random.range(2, -1));
        EXPECT_THAT(random.value(), testing::AllOf(testing::Ge(0), testing::Lt(1)));
    }
    EXPECT_THAT(upward, testing::ElementsAre(-1, 0, 1));
    EXPECT_THAT(downward, testing::ElementsAre(0, 1, 2));
    // Equal bounds leave an empty range, and the bound itself is returned.
    EXPECT_EQ(random.range(4, 4), 4);
}

} // namespace
} // namespace ZuEngine
