/*
 * Reads materials from JSON and makes private copies of them. Decode views the bytes as text and
 * hands them to Parse, which starts from a default Material and overwrites what the keys give, so
 * {} yields white and lit. The first bad value or unknown key logs an error and drops the whole
 * material.
 */
#include "engine/assets/material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_path.h"
#include "engine/assets/field_codec.h"
#include "engine/core/log.h"

namespace engine {

std::string_view ShaderKindName(ShaderKind kind) {
    // A value outside the name table has an empty name and is reported as "lit".
    std::string_view name = EnumName(kind);
    return name.empty() ? EnumName(ShaderKind::Lit) : name;
}

std::optional<ShaderKind> ShaderKindFromName(std::string_view name) { return EnumFromExactName<ShaderKind>(name); }

std::shared_ptr<Material> Material::Instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    // The empty path is what IsInstance() tests; keeping it would make the copy pass for a loaded
    // material.
    copy->path.clear();
    return copy;
}

std::shared_ptr<Material> Material::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
}

std::shared_ptr<Material> Material::Parse(std::string_view text, const std::string& source) {
    // Exceptions are switched off here, so malformed text comes back as a discarded value and is
    // handled below.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(source + ": expected a JSON object with \"color\" and \"shader\"");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->path = source;
    m->name = std::string(asset_path::Stem(source));
    for (auto& [key, value] : j.items()) {
        if (key == "color") {
            FieldContext ctx(FieldContext::Mode::Check);
            if (!FieldCodec<Color>::Read(value, m->color, ctx)) {
                Log::Error(source + ": color: " + ctx.errorText());
                return nullptr;
            }
        } else if (key == "shader") {
            auto kind = value.is_string() ? ShaderKindFromName(value.get<std::string>()) : std::nullopt;
            if (!kind) {
                Log::Error(source + ": shader: expected \"lit\", \"unlit\" or \"transparent\"");
                return nullptr;
            }
            m->shader = *kind;
        } else {
            Log::Error(source + ": " + key + ": unknown key (a material has \"color\" and \"shader\")");
            return nullptr;
        }
    }
    return m;
}

}  // namespace engine
