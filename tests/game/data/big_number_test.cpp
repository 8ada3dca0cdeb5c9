/*
 * Pins down BigNumber, a number kept as a mantissa and a count of thousands, so that 2500 with 1
 * unit stands for 2,500,000. Balancing moves a mantissa above 1,000,000 up a unit, and fixing
 * moves one below 1000 down a unit while units remain; arithmetic, comparison and display build on
 * these two. A number made with a name is bound: it loads from LocalSave and writes its changes
 * back under two keys, one for the mantissa and one for the units. RefUnits supplies the suffixes,
 * and the last test covers the short coin texts of AcCoin.
 */
#include "game/data/big_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/data/coin_text.h"
#include "game/data/local_save.h"
#include "game/data/ref_units.h"

namespace game {
namespace {

// Collects the log lines other than Info while it lives. The sink holds a pointer to this object,
// so the destructor has to remove it.
struct Errors {
    Errors() {
        id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level != engine::LogLevel::Info) lines.emplace_back(text);
        });
    }
    ~Errors() { engine::Log::RemoveSink(id); }
    int id;
    std::vector<std::string> lines;
};

// Sets the two parts without balancing, which lets a test build pairs such as 5 with 1 unit that
// the constructor from a value does not produce.
BigNumber Raw(double number, int units) {
    BigNumber n;
    n.Number(number);
    n.Units(units);
    return n;
}

void ExpectValue(const BigNumber& n, double number, int units) {
    EXPECT_NEAR(n.Number(), number, std::fabs(number) * 1e-12 + 1e-12);
    EXPECT_EQ(n.Units(), units);
}

// The shipped suffixes K, M, B, T for the cases that show them.
class WithUnits : public testing::Test {
protected:
    WithUnits() {
        const char* parts[] = {"K", "M", "B", "T"};
        // Row i holds the suffix for i + 1 units: row 0 is K for 1 unit, row 3 is T for 4.
        for (int i = 0; i < 4; ++i) RefUnits::cacheMap[i].Part = parts[i];
    }
    ~WithUnits() override { RefUnits::cacheMap.clear(); }
};

TEST(BigNumber, SettingBalancesIntoThousands) {
    struct Case {
        double in;
        double number;
        int units;
    };
    // Exactly 1,000,000 stays as it is and 1,000,001 becomes 1000.001 with 1 unit. 5e12 takes
    // three divisions by 1000. A negative number is never above the limit, so -5e9 keeps 0 units.
    const Case cases[] = {
        {2'500'000, 2500, 1}, {999'999, 999'999, 0},        {1'000'000, 1'000'000, 0},
        {1'000'001, 1000.001, 1}, {5e12, 5000, 3},          {-5e9, -5e9, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        ExpectValue(BigNumber(c.in), c.number, c.units);
        BigNumber n;
        ExpectValue(n.SetNumber(c.in), c.number, c.units);
    }
    ExpectValue(BigNumber().SetNumber(3'000'000, 2), 3000, 3);
    ExpectValue(BigNumber(7).ResetBigNum(), 0, 0);
}

TEST(BigNumber, ArithmeticInPlace) {
    struct Case {
        const char* name;
        BigNumber (*run)();
        double number;
        int units;
    };
    // Sums work in the larger unit: 1 is 0.001 K, giving 2500.001. Five units apart, 3e15 is 3e15
    // / 1000^5 = 3 and still counts; six apart it would be 0.003 and is dropped. Products multiply
    // mantissas and add units, so 1000 x 2000 with 1 + 1 is 2,000,000 with 2, balanced to 2000
    // with 3.
    const Case cases[] = {
        {"1 onto 2500 K", [] { return BigNumber(Raw(2500, 1).Add(BigNumber(1))); }, 2500.001, 1},
        {"2500 K onto 1", [] { return BigNumber(Raw(1, 0).Add(Raw(2500, 1))); }, 2500.001, 1},
        {"carry into thousands", [] { return BigNumber(BigNumber(999'999).Add(BigNumber(2))); }, 1000.001, 1},
        {"plain number in units", [] { return BigNumber(Raw(2500, 1).Add(500.0)); }, 2500.5, 1},
        {"minus with fewer units", [] { return BigNumber(Raw(5000, 1).Minus(BigNumber(1))); }, 4999.999, 1},
        {"minus more than there is", [] { return BigNumber(BigNumber(10).Minus(BigNumber(11))); }, 0, 0},
        {"minus fixes", [] { return BigNumber(Raw(1500, 1).Minus(Raw(1000, 1))); }, 500'000, 0},
        {"minus at five units apart", [] { return BigNumber(Raw(5000, 6).Minus(Raw(3e15, 1))); }, 4997, 6},
        {"minus six units apart is ignored", [] { return BigNumber(Raw(5000, 7).Minus(Raw(3e15, 1))); }, 5000, 7},
        {"times a fraction fixes", [] { return BigNumber(Raw(2000, 1).Times(0.25)); }, 500'000, 0},
        {"times a factor balances", [] { return BigNumber(BigNumber(500'000).Times(4.0)); }, 2000, 1},
        {"times a number adds units", [] { return BigNumber(Raw(2000, 1).Times(BigNumber(3))); }, 6000, 1},
        {"times a number", [] { return BigNumber(Raw(1000, 1).Times(Raw(2000, 1))); }, 2000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValue(c.run(), c.number, c.units);
    }
}

TEST(BigNumber, MinusOfALargerUnitIsAnErrorAndLeavesTheNumber) {
    Errors log;
    BigNumber three(3);
    // Taking 5 K from 3 is refused and logged, whereas taking 11 from 10, with equal units, gives
    // 0.
    three.Minus(Raw(5, 1));
    ExpectValue(three, 3, 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"BigNumber Minus Error!!!!!!"});
}

TEST(BigNumber, OperatorsGiveNewUnboundNumbers) {
    BigNumber bound("op", 0);
    bound.SetNumber(2'000'000);
    const BigNumber sum = bound + BigNumber(500);
    // Results carry no name, so intermediate values are not written over the saved number.
    EXPECT_FALSE(sum.SaveName());
    ExpectValue(sum, 2000.5, 1);
    ExpectValue(bound, 2000, 1);
    ExpectValue(bound + 1000.0, 2001, 1);
    ExpectValue(bound - BigNumber(1'000'000), 1000, 1);
    ExpectValue(bound * BigNumber(3), 6000, 1);
    ExpectValue(bound * 0.5, 1000, 1);
    EXPECT_FALSE(BigNumber(bound).SaveName()) << "a copy is unbound";
}

TEST(BigNumber, DivisionDividesValues) {
    BigNumber exp(150), need(200);
    EXPECT_DOUBLE_EQ(exp / need, 0.75);
    BigNumber big(2'000'000), thousand(1000);
    EXPECT_DOUBLE_EQ(big / thousand, 2000) << "units of different size divide as values";
    BigNumber five(5'000'000);
    ExpectValue(five / 2.0f, 2500, 1);
    ExpectValue(five / 4000.0f, 1250, 0);
    Errors log;
    ExpectValue(five / 0.0f, 0, 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(BigNumber, ComparisonsLookAtUnitsFirst) {
    BigNumber a(999'999), b = Raw(1000, 1);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a >= b);
    EXPECT_TRUE(a <= b);
}

TEST(BigNumber, EqualityRoundsToFourDecimals) {
    // Both round to 2.0000, so ExactEquals holds and > is false either way. >= and
    // IsBiggerAndNotEquals go by the unrounded numbers, so second >= first is false although the
    // two count as equal.
    BigNumber first(2.00003), second(2.00001);
    EXPECT_TRUE(first.ExactEquals(second));
    EXPECT_FALSE(first > second);
    EXPECT_FALSE(second > first);
    EXPECT_FALSE(first < second);
    EXPECT_TRUE(first >= second);
    EXPECT_FALSE(second >= first);
    EXPECT_TRUE(first.IsBiggerAndNotEquals(second));
    BigNumber third(2.0002);
    EXPECT_FALSE(third.ExactEquals(first));
    EXPECT_FALSE(Raw(2, 1).ExactEquals(BigNumber(2))) << "units must match";
}

TEST(BigNumber, ComparingFixesBothNumbersInPlace) {
    BigNumber a = Raw(5, 1), b = Raw(7, 2);
    EXPECT_TRUE(b > a);
    ExpectValue(a, 5000, 0);
    ExpectValue(b, 7000, 1);
}

TEST_F(WithUnits, FormatsForDisplay) {
    struct Case {
        const char* name;
        std::string (*run)();
        const char* text;
    };
    // ToString fixes first, so 2.5 M shows as 2,500K, while To3LengthString shows 5.5 M as 5.50M.
    // ToRoundString picks its decimals by the value before rounding, which is why 999.96 gives
    // 1000.0 but 1500 gets no decimal. 2.675 is stored slightly below its written value and so
    // ends in 7.
    const Case cases[] = {
        {"grouped", [] { return BigNumber(999'999).ToString(); }, "999,999"},
        {"unbalanced units 0", [] { return Raw(1'234'567.5, 0).ToString(); }, "1,234,568"},
        {"suffix", [] { return BigNumber(2'500'000).ToString(); }, "2,500K"},
        {"fixed before showing", [] { return Raw(2.5, 2).ToString(); }, "2,500K"},
        {"negative rounds to zero", [] { return BigNumber(-0.4).ToString(); }, "0"},
        {"half away from zero", [] { return BigNumber(2.5).ToString(); }, "3"},
        {"round below 1000", [] { return BigNumber(12.345).ToRoundString(); }, "12.3"},
        {"round rounds up", [] { return BigNumber(999.96).ToRoundString(); }, "1000.0"},
        {"round with suffix", [] { return BigNumber(2'500'500).ToRoundString(); }, "2501K"},
        {"round 1000 units 0", [] { return BigNumber(1500).ToRoundString(); }, "1500"},
        {"three below 10", [] { return BigNumber(5.678).To3LengthString(); }, "5.68"},
        {"three on the exact value", [] { return BigNumber(2.675).To3LengthString(); }, "2.67"},
        {"three below 100", [] { return BigNumber(56.78).To3LengthString(); }, "56.8"},
        {"three above", [] { return Raw(5678, 1).To3LengthString(); }, "5,678K"},
        {"three units without fixing", [] { return Raw(5.5, 2).To3LengthString(); }, "5.50M"},
        {"last row of the units table", [] { return Raw(7000, 4).ToString(); }, "7,000T"},
        {"past the units table", [] { return Raw(7000, 5).ToString(); }, "7,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.text);
    }
}

TEST(BigNumber, WithoutTheUnitsTableThereIsNoSuffix) {
    EXPECT_EQ(BigNumber(2'500'000).ToString(), "2,500");
    EXPECT_EQ(Raw(2500, 1).GetUnit(), "");
}

TEST(BigNumber, ABoundNumberStartsFromItsDefaultAndWritesNothingUntilItChanges) {
    BigNumber coins("CURRENT_NAME", 40);
    ExpectValue(coins, 40, 0);
    EXPECT_FALSE(LocalSave::HasKey("NUMBER_KEYCURRENT_NAME"));
    EXPECT_FALSE(LocalSave::HasKey("UNITS_KEYCURRENT_NAME"));
    // 40 is 0.04 K, so the first change stores 2000.04 with 1 unit. The reload below passes 0 as
    // its default and still gets the saved value.
    coins.Add(BigNumber(2'000'000));
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYCURRENT_NAME"), "2000.04");
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEYCURRENT_NAME"), 1);
    ExpectValue(BigNumber("CURRENT_NAME", 0), 2000.04, 1);
}

TEST(BigNumber, EveryMantissaReadsBackExactly) {
    const double values[] = {0.1, 1.0 / 3.0, 1e-300, 123456.789, 999999.9999999999, -7.25, 5e-324,
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        SCOPED_TRACE(v);
        BigNumber saved("exact", 0);
        saved.Number(v);
        saved.Units(3);
        const BigNumber loaded("exact", 0);
        // The saved text must keep every bit, down to 5e-324, the smallest double above zero, so
        // this is exact equality and not a tolerance.
        EXPECT_EQ(loaded.Number(), v);
        EXPECT_EQ(loaded.Units(), 3);
    }
}

TEST(BigNumber, TheEmptyNameIsANameToo) {
    BigNumber n("", 0);
    n.SetNumber(12);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEY"), "12");
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEY", -1), 0);
    EXPECT_TRUE(n.SaveName().has_value());
}

TEST(BigNumber, ComparingABoundNumberRewritesItsKeysWithTheSameValue) {
    BigNumber n("cmp", 0);
    n.Number(5);
    n.Units(1);
    BigNumber other(1);
    EXPECT_TRUE(n > other);
    // The comparison fixes 5 with 1 unit to 5000 with 0 and saves that form: other parts, same
    // value.
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYcmp"), "5000");
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEYcmp", -1), 0);
}

TEST(BigNumber, ASavedMantissaThatIsNoNumberStartsFromTheDefault) {
    // The whole text has to be a finite number: a leading space, trailing letters, inf, nan and
    // 1e400, which overflows a double, all fail. The saved units of 3 are dropped as well, so the
    // result is 7 with 0 units.
    const char* bad[] = {"abc", "", "12abc", "inf", "nan", "1e400", " 5"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        LocalSave::SetString("NUMBER_KEYgold", text);
        LocalSave::SetInt("UNITS_KEYgold", 3);
        Errors log;
        const BigNumber gold("gold", 7);
        ExpectValue(gold, 7, 0);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("BigNumber gold"), std::string::npos);
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYgold"), text) << "the saved text was overwritten";
    }
}

TEST(BigNumber, OverflowAndHugeUnitsNeitherHangNorWrap) {
    Errors log;
    BigNumber n(1e300);
    n.Times(1e303);  // the mantissa, kept below 1,000,000, overflows
    EXPECT_TRUE(std::isfinite(n.Number()));
    EXPECT_FALSE(log.lines.empty());

    // Stepping down unit by unit would multiply zero by 1000 two billion times, so zero has to
    // drop its units at once.
    BigNumber zeroWithUnits = Raw(0, 2'000'000'000);
    zeroWithUnits.Fix();
    ExpectValue(zeroWithUnits, 0, 0);

    // Units stop at the largest int both when balancing would carry and when a product adds them.
    BigNumber top = Raw(5e9, std::numeric_limits<int>::max());
    top.Balance();
    EXPECT_EQ(top.Units(), std::numeric_limits<int>::max());
    BigNumber product = Raw(2000, std::numeric_limits<int>::max()) * Raw(2000, 5);
    EXPECT_EQ(product.Units(), std::numeric_limits<int>::max());

    // A negative mantissa stays below 1000 however often it is multiplied, so fixing has to stop
    // before it reaches infinity.
    BigNumber negative = Raw(-5, 1'000'000);
    negative.Fix();
    EXPECT_TRUE(std::isfinite(negative.Number()));
}

TEST(AcCoin, ShortTextsForCoins) {
    struct Case {
        long long gold;
        const char* text;
    };
    // The suffix is picked before rounding, so 999,999 is 999.999 thousand and shows as 1000.0k.
    // Values below 1000, negatives included, stay plain.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-5000, "-5000"},
        {1000, "1.0k"},
        {1500, "1.5k"},
        {1049, "1.0k"},
        {1051, "1.1k"},
        {999'999, "1000.0k"},
        {2'500'000, "2.5m"},
        {2'500'000'000, "2.5b"},
        {1'000'000'000'000, "1.0t"},
        {3'700'000'000'000, "3.7t"},
    };
    for (const auto& c : cases) EXPECT_EQ(AcCoin(c.gold), c.text) << c.gold;
}

}  // namespace
}  // namespace game
