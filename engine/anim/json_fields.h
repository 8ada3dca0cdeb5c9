// anim/json_fields: reads typed fields out of a content file's JSON and reports each problem as
// "<file>: <field>: <what>" to the engine log. Internal to the anim loaders; main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::anim_json {

// Where a value sits: the file it came from and its field path ("curves[2].keys[0].time").
struct Where {
    std::string_view source;
    std::string field;

    Where Child(std::string_view key) const;
    Where Index(size_t i) const;
    void Error(std::string_view what) const;
    void Warning(std::string_view what) const;
};

// Each Read* logs an error and returns false when the field is present with the wrong type
// (or missing, when required); out keeps its default then.
bool ReadNumber(const nlohmann::json& obj, const Where& at, std::string_view key, double& out, bool required);
bool ReadBool(const nlohmann::json& obj, const Where& at, std::string_view key, bool& out);
bool ReadString(const nlohmann::json& obj, const Where& at, std::string_view key, std::string& out, bool required);
// A JSON array of exactly n numbers, each finite as a float.
bool ReadFloats(const nlohmann::json& value, const Where& at, size_t n, float* out);
bool IsFiniteFloat(double v);

// Warns once for every key of obj that is not in known (a misspelt field is otherwise silent).
void WarnUnknownFields(const nlohmann::json& obj, const Where& at, std::initializer_list<std::string_view> known);

}  // namespace engine::anim_json
