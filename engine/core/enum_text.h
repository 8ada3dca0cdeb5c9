// core/enum_text: the one way an enumeration's values get names: in content files (templates,
// reference tables, save keys), in logs and in traces. An enumeration takes part by
// specialising engine::EnumText next to its definition. Depends on nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Specialise with `static constexpr std::string_view kName` (the type's name) and
// `static constexpr std::array<std::pair<E, std::string_view>, N> kValues`. A value may have
// more than one name (an alias); its first name is the one written.
template <class E>
struct EnumText;

template <class E>
concept NamedEnum = requires {
    EnumText<E>::kName;
    EnumText<E>::kValues;
};

namespace enum_detail {
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}
}  // namespace enum_detail

// The value's name; empty for a number that names no value.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (v == value) return name;
    return {};
}

// The value's name, or its decimal number when it has none (for logs and traces).
template <NamedEnum E>
std::string EnumNameOrNumber(E value) {
    std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<long long>(value)) : std::string(name);
}

// The value whose name matches exactly.
template <NamedEnum E>
constexpr std::optional<E> EnumFromExactName(std::string_view text) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (name == text) return v;
    return std::nullopt;
}

// The value whose name matches without regard to case.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (enum_detail::SameIgnoringCase(name, text)) return v;
    return std::nullopt;
}

// The value with this number, when one has it.
template <NamedEnum E>
constexpr std::optional<E> EnumFromNumber(long long number) {
    for (const auto& [v, name] : EnumText<E>::kValues)
        if (static_cast<long long>(v) == number) return v;
    return std::nullopt;
}

}  // namespace engine
