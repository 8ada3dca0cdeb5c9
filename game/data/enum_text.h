// Names of enumeration values: keys built from a value ("BestScore") and enumeration cells of
// the reference tables. An enumeration takes part by specialising EnumText.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "game/data/text_util.h"

namespace game {

// Specialise with `static constexpr std::string_view kName` (the type's name) and
// `static constexpr std::array<std::pair<E, std::string_view>, N> kValues`.
template <class E>
struct EnumText;

template <class E>
concept NamedEnum = requires {
    EnumText<E>::kName;
    EnumText<E>::kValues;
};

// The value's name; empty for a number that names no value.
template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (v == value) return name;
    return {};
}

// The value whose name matches without regard to case.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (EqualsIgnoreCase(name, text)) return v;
    return std::nullopt;
}

// The value with this number, when one has it.
template <NamedEnum E>
std::optional<E> EnumFromNumber(long long number) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (static_cast<long long>(v) == number) return v;
    return std::nullopt;
}

}  // namespace game
