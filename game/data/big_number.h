// An amount that may outgrow what a double shows well (coins, experience): a mantissa and a
// count of thousands, value = Number() * 1000^Units(). A number bound to a save name writes
// itself to the key-value store on every change and reads itself back when created.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class BigNumber {
public:
    static constexpr std::string_view NUMBER_KEY = "NUMBER_KEY";
    static constexpr std::string_view UNITS_KEY = "UNITS_KEY";

    // Unbound 0; an unbound number never touches the store.
    BigNumber() = default;
    // Unbound (number, 0), balanced.
    explicit BigNumber(double number);
    // Bound to name (the empty name is a name too) and loaded: the mantissa from
    // "NUMBER_KEY" + name (default: number), the units from "UNITS_KEY" + name (default 0),
    // not balanced. Stored text that is not a number is logged and the number starts from
    // (number, 0). Nothing is written until the number changes.
    BigNumber(std::string name, double number);
    // An unbound copy of other's value. Copy-assigning would make two numbers share one
    // binding, so it does not exist: use SetNumber(other).
    BigNumber(const BigNumber& other);
    BigNumber& operator=(const BigNumber&) = delete;
    // Moving carries the binding along.
    BigNumber(BigNumber&&) noexcept = default;
    BigNumber& operator=(BigNumber&&) noexcept = default;

    double Number() const { return m_number; }
    int Units() const { return m_units; }
    // On a bound number each setter stores its own key at once.
    void Number(double value);
    void Units(int value);
    const std::optional<std::string>& SaveName() const { return str; }

    // Each returns the number itself. A bound number stores both keys in one commit.
    BigNumber& SetNumber(double number);  // (number, 0), balanced
    BigNumber& SetNumber(double number, int unit);  // (number, unit), balanced
    BigNumber& SetNumber(const BigNumber& other);   // other's mantissa and units as they are
    BigNumber& ResetBigNum(double number = 0);
    BigNumber& Add(const BigNumber& other);
    BigNumber& Add(double number);  // number counted in this number's units of thousands
    // Logs "BigNumber Minus Error!!!!!!" and subtracts nothing when other has more units;
    // ignores other when it is more than 1000^5 times smaller; never goes below 0.
    BigNumber& Minus(const BigNumber& other);
    BigNumber& Times(double factor);
    BigNumber& Times(const BigNumber& other);

    // The canonical form. Balance: while the mantissa is above 1,000,000, divide it by 1000
    // and add a unit. Fix: while it is below 1000 with units >= 1, take a unit back. A
    // mantissa that overflowed to infinity or NaN is logged and becomes 0.
    BigNumber& Balance();
    BigNumber& Fix();

    // These fix both numbers in place first (same value, maybe another form), so comparing
    // a bound number may rewrite its keys.
    bool IsBiggerThan(BigNumber& other);           // more units wins, then mantissa >=
    bool IsBiggerAndNotEquals(BigNumber& other);   // more units wins, then mantissa >
    // Equal units and equal mantissas once both are rounded to 4 decimals; fixes nothing.
    bool ExactEquals(const BigNumber& other) const;

    // "#,0" of the mantissa, then the unit suffix (fixing first when units >= 1).
    std::string ToString();
    // Balances first; "0.0" below 1000 with units 0, else "0" and the suffix.
    std::string ToRoundString();
    // "#,0.00" below 10, "#,0.0" below 100, else "#,0"; the suffix when units >= 1.
    std::string To3LengthString() const;
    // The units table's Part for UnitsID = units - 1; empty when units < 1 or no such row.
    std::string GetUnit() const;

private:
    // Sets both fields; a bound number stores them together when either changed.
    void Assign(double number, int units);

    double m_number = 0;
    int m_units = 0;
    std::optional<std::string> str;  // the save name, none when unbound
};

// New unbound numbers; each copies the left operand, applies the operation, then balances.
BigNumber operator+(const BigNumber& a, const BigNumber& b);
BigNumber operator+(const BigNumber& a, double b);
BigNumber operator-(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, double b);
// Fixes both operands in place, then divides their values.
double operator/(BigNumber& a, BigNumber& b);
// Fixes a in place, then holds a's value divided by divisor, in canonical form.
BigNumber operator/(BigNumber& a, float divisor);

// The comparisons fix their operands in place, as IsBiggerThan does.
bool operator>(BigNumber& a, BigNumber& b);
bool operator<(BigNumber& a, BigNumber& b);
bool operator>=(BigNumber& a, BigNumber& b);
bool operator<=(BigNumber& a, BigNumber& b);

}  // namespace game
