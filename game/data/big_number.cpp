/*
 * Stores large amounts as a mantissa and a count of thousands, so the value is m_number times 1000
 * to the power m_units. Operations work on local copies, bring them into range with Balance or
 * Fix, and hand the result to Assign, which also saves it when the number has a name. Balance
 * moves large mantissas up a unit and Fix moves small ones down; neither is meant to change the
 * value. Comparisons rely on Fix having run on both sides.
 */
#include "game/data/big_number.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "game/data/local_save.h"
#include "game/data/ref_units.h"
#include "game/data/text_util.h"

namespace game {
namespace {

// The bounds lie a factor of 1000 apart, so a mantissa just divided by Balance is still above 1000
// and Fix does not undo it.
constexpr double kBalanceAbove = 1'000'000.0;
constexpr double kFixBelow = 1000.0;

int ClampUnits(long long units) {
    if (units > INT_MAX) return INT_MAX;
    if (units < INT_MIN) return INT_MIN;
    return static_cast<int>(units);
}

// 0.001^d without looping; d of a few hundred already underflows to 0.
double Thousandths(long long d) { return std::pow(0.001, static_cast<double>(d)); }

// Overflow or a NaN would make the canonical-form loops run forever; such a value is no
// amount, so it becomes 0.
bool KeepFinite(double& number, int& units) {
    if (std::isfinite(number)) return true;
    engine::Log::Error("BigNumber: the mantissa is no longer a finite number; reset to 0");
    number = 0;
    units = 0;
    return false;
}

void Balance(double& number, int& units) {
    if (!KeepFinite(number, units)) return;
    // 2,500,000 with units 0 becomes 2500 with units 1, while exactly 1,000,000 stays as it is.
    // Negative mantissas are never scaled here.
    while (number > kBalanceAbove && units < INT_MAX) {
        number /= 1000;
        ++units;
    }
}

void Fix(double& number, int& units) {
    if (!KeepFinite(number, units)) return;
    if (number == 0) units = 0;  // the loop would only count the units down
    // 2.5 with units 2 becomes 2500 with units 1. A mantissa below 1000 is left alone once the
    // units reach 0.
    while (number < kFixBelow && units >= 1 && std::isfinite(number)) {
        --units;
        number *= 1000;
    }
    // A negative mantissa is always below 1000, so it is multiplied until the units run out and
    // may overflow on the way; this second check catches that.
    KeepFinite(number, units);
}

std::string NumberKey(const std::string& name) { return std::string(BigNumber::NUMBER_KEY) + name; }
std::string UnitsKey(const std::string& name) { return std::string(BigNumber::UNITS_KEY) + name; }

}  // namespace

BigNumber::BigNumber(double number) : m_number(number) { Balance(); }

// Loads a named number from its two keys, with the argument as the fallback mantissa and 0 as the
// fallback units. Nothing is written here. When the mantissa cannot be parsed, the saved units are
// ignored too, since they belong to the lost mantissa.
BigNumber::BigNumber(std::string name, double number) : str(std::move(name)) {
    const std::string text = LocalSave::GetString(NumberKey(*str), DoubleToText(number));
    const std::optional<double> stored = ParseDouble(text);
    if (!stored) {
        engine::Log::Warning("BigNumber " + *str + ": the saved mantissa \"" + text +
                             "\" is not a number; starting from " + DoubleToText(number));
        m_number = number;
        return;
    }
    m_number = *stored;
    m_units = LocalSave::GetInt(UnitsKey(*str), 0);
}

// The name is not copied, so a copy is never saved. The arithmetic operators depend on this to
// compute in a copy without overwriting the stored value of their left operand.
BigNumber::BigNumber(const BigNumber& other) : m_number(other.m_number), m_units(other.m_units) {}

void BigNumber::Number(double value) {
    m_number = value;
    if (str) LocalSave::SetString(NumberKey(*str), DoubleToText(value));
}

void BigNumber::Units(int value) {
    m_units = value;
    if (str) LocalSave::SetInt(UnitsKey(*str), value);
}

void BigNumber::Assign(double number, int units) {
    // An unchanged result causes no write, which matters because comparing and printing also pass
    // through here.
    const bool changed = number != m_number || units != m_units;
    m_number = number;
    m_units = units;
    if (!str || !changed) return;
    // Both keys in one commit: a kill between them would leave a mantissa with the wrong units.
    engine::Prefs::Transaction together(LocalSave::Store());
    LocalSave::SetString(NumberKey(*str), DoubleToText(number));
    LocalSave::SetInt(UnitsKey(*str), units);
    together.Commit();
}

BigNumber& BigNumber::Fix() {
    double n = m_number;
    int u = m_units;
    game::Fix(n, u);
    Assign(n, u);
    return *this;
}

BigNumber& BigNumber::Balance() {
    double n = m_number;
    int u = m_units;
    game::Balance(n, u);
    Assign(n, u);
    return *this;
}

BigNumber& BigNumber::SetNumber(double number) { return SetNumber(number, 0); }

// Balances the arguments before they are stored, so the save receives only the final form.
BigNumber& BigNumber::SetNumber(double number, int unit) {
    game::Balance(number, unit);
    Assign(number, unit);
    return *this;
}

BigNumber& BigNumber::SetNumber(const BigNumber& other) {
    Assign(other.m_number, other.m_units);
    return *this;
}

BigNumber& BigNumber::ResetBigNum(double number) { return SetNumber(number); }

BigNumber& BigNumber::Add(const BigNumber& other) {
    // Widened first, because the difference of two int values may not fit in an int.
    const long long d = std::llabs(static_cast<long long>(m_units) - other.m_units);
    double n = 0;
    int u = 0;
    if (m_units > other.m_units) {
        // The operand with fewer units is scaled to the larger: 2000 with units 1 plus 500,000
        // with units 0 gives 2000 + 500, so 2500 with units 1. Equal units take the other branch
        // with a factor of 1.
        n = m_number + other.m_number * Thousandths(d);
        u = m_units;
    } else {
        n = other.m_number + m_number * Thousandths(d);
        u = other.m_units;
    }
    game::Balance(n, u);
    Assign(n, u);
    return *this;
}

BigNumber& BigNumber::Add(double number) {
    // The plain number counts as units 0: with units 2, adding 5,000,000 raises the mantissa by 5.
    double n = m_number + number * Thousandths(m_units);
    int u = m_units;
    game::Balance(n, u);
    Assign(n, u);
    return *this;
}

// The other number must not have more units than this one; otherwise an error is logged and
// nothing is subtracted. A negative result becomes 0.
BigNumber& BigNumber::Minus(const BigNumber& other) {
    const long long d = static_cast<long long>(m_units) - other.m_units;
    double n = m_number;
    int u = m_units;
    if (d < 0) engine::Log::Error("BigNumber Minus Error!!!!!!");
    else if (d <= 5) n -= other.m_number * Thousandths(d);
    if (n < 0) n = 0, u = 0;
    game::Fix(n, u);
    Assign(n, u);
    return *this;
}

BigNumber& BigNumber::Times(double factor) {
    double n = m_number * factor;
    int u = m_units;
    // A factor of 1 or more can only push a positive mantissa past the upper bound, a smaller one
    // below the lower: 2000 with units 1 times 0.25 is 500, which Fix turns into 500,000 with
    // units 0.
    if (factor >= 1) game::Balance(n, u);
    else game::Fix(n, u);
    Assign(n, u);
    return *this;
}

BigNumber& BigNumber::Times(const BigNumber& other) {
    double n = m_number * other.m_number;
    // Units add up when values multiply: 2000 and 3000, both with units 1, give 6,000,000 with
    // units 2, balanced to 6000 with units 3.
    int u = ClampUnits(static_cast<long long>(m_units) + other.m_units);
    game::Balance(n, u);
    Assign(n, u);
    return *this;
}

// True for equal numbers as well. Both sides are fixed first, so a named operand may be rewritten
// in its save, and neither can be const.
bool BigNumber::IsBiggerThan(BigNumber& other) {
    Fix();
    other.Fix();
    if (m_units != other.m_units) return m_units > other.m_units;
    return m_number >= other.m_number;
}

bool BigNumber::IsBiggerAndNotEquals(BigNumber& other) {
    Fix();
    other.Fix();
    if (m_units != other.m_units) return m_units > other.m_units;
    return m_number > other.m_number;
}

// Compares mantissas to four decimals and does not normalise: 2.5 with units 2 and 2500 with units
// 1 count as different.
bool BigNumber::ExactEquals(const BigNumber& other) const {
    // nearbyint rounds half to even in the default rounding mode.
    return m_units == other.m_units && std::nearbyint(m_number * 1e4) == std::nearbyint(other.m_number * 1e4);
}

std::string BigNumber::GetUnit() const {
    if (m_units < 1) return {};
    // The table is keyed from 0, so units 1 looks up entry 0; a unit without an entry prints no
    // suffix.
    const auto it = RefUnits::cacheMap.find(m_units - 1);
    return it == RefUnits::cacheMap.end() ? std::string() : it->second.Part;
}

std::string BigNumber::ToString() {
    if (m_units == 0) return FormatFixed(m_number, 0, true);
    Fix();
    return FormatFixed(m_number, 0, true) + GetUnit();
}

std::string BigNumber::ToRoundString() {
    Balance();
    if (m_units == 0 && m_number < 1000) return FormatFixed(m_number, 1, false);
    return FormatFixed(m_number, 0, false) + GetUnit();
}

std::string BigNumber::To3LengthString() const {
    // Keeps about three digits below 1000: 1.23, 12.3, 123. The number is not normalised first, so
    // the method can be const.
    const int decimals = m_number < 10 ? 2 : (m_number < 100 ? 1 : 0);
    return FormatFixed(m_number, decimals, true) + (m_units >= 1 ? GetUnit() : std::string());
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    BigNumber result(a);
    result.Add(b).Balance();
    return result;
}

BigNumber operator+(const BigNumber& a, double b) {
    BigNumber result(a);
    result.Add(b).Balance();
    return result;
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    BigNumber result(a);
    result.Minus(b).Balance();
    return result;
}

BigNumber operator*(const BigNumber& a, const BigNumber& b) {
    BigNumber result(a);
    result.Times(b).Balance();
    return result;
}

BigNumber operator*(const BigNumber& a, double b) {
    BigNumber result(a);
    result.Times(b).Balance();
    return result;
}

// Gives the plain ratio: 2500 with units 1 over 5000 with units 0 is 0.5 times 1000, so 500. Both
// operands are fixed in place.
double operator/(BigNumber& a, BigNumber& b) {
    a.Fix();
    b.Fix();
    // Scaled by the units' difference, so that numbers of different units divide as values.
    const double scale = std::pow(1000.0, static_cast<double>(static_cast<long long>(a.Units()) - b.Units()));
    return a.Number() / b.Number() * scale;
}

BigNumber operator/(BigNumber& a, float divisor) {
    a.Fix();
    // a's units stay with the quotient: dropping them would divide a thousandth of the value.
    BigNumber result;
    // 3000 with units 1 divided by 4 is 750, which Fix turns into 750,000 with units 0. A zero
    // divisor gives no finite mantissa, so the result is reset to 0 with an error logged.
    result.SetNumber(a.Number() / static_cast<double>(divisor), a.Units()).Fix();
    return result;
}

// IsBiggerThan accepts equality, so the strict forms first rule out numbers that match to four
// decimals.
bool operator>(BigNumber& a, BigNumber& b) { return !a.ExactEquals(b) && a.IsBiggerThan(b); }
bool operator<(BigNumber& a, BigNumber& b) { return !b.ExactEquals(a) && b.IsBiggerThan(a); }
bool operator>=(BigNumber& a, BigNumber& b) { return a.IsBiggerThan(b); }
bool operator<=(BigNumber& a, BigNumber& b) { return b.IsBiggerThan(a); }

}  // namespace game
