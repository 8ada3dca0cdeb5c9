// assets/material: a surface description as data (colour and shader kind), read from JSON under
// content/Materials/. Loaded materials are shared and immutable; a renderer that wants to change
// its own asks for an instance, a private copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/enum_text.h"
#include "engine/render/color.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Transparent };

template <>
struct EnumText<ShaderKind> {
    static constexpr std::string_view kName = "ShaderKind";
    static constexpr std::array<std::pair<ShaderKind, std::string_view>, 3> kValues{{
        {ShaderKind::Lit, "lit"},
        {ShaderKind::Unlit, "unlit"},
        {ShaderKind::Transparent, "transparent"},
    }};
};

std::string_view ShaderKindName(ShaderKind kind);  // "lit", "unlit", "transparent"
std::optional<ShaderKind> ShaderKindFromName(std::string_view name);

// File format: {"color": [r, g, b] | [r, g, b, a] | "#rrggbb" | "#rrggbbaa", "shader": "lit"}.
// Both keys are optional (white, lit); channels are 0..1 in display (sRGB) space.
class Material {
public:
    static constexpr std::string_view kKind = "material";
    static constexpr std::array<std::string_view, 1> kExtensions{".json"};

    std::string name;  // file stem for loaded ones; "<name> (Instance)" for copies
    std::string path;  // resolved file ("Materials/char.json"); empty for instances
    Color color = Color::White();
    ShaderKind shader = ShaderKind::Lit;

    // A private, mutable copy with the same settings.
    std::shared_ptr<Material> Instance() const;
    bool IsInstance() const { return path.empty(); }

    static std::shared_ptr<Material> Decode(std::span<const uint8_t> bytes, const std::string& file);
    // source names the file in messages. Null (with the reason logged) when malformed.
    static std::shared_ptr<Material> Parse(std::string_view text, const std::string& source);
};

}  // namespace engine
