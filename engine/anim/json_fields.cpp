/*
 * Reads typed fields from parsed JSON and logs what is wrong along with its place. A Where grows
 * by Child and Index as a loader descends, so an error names the full field path. The readers
 * write to out only when a value fits, which lets callers preset a default, and they return false
 * for a problem they have already logged.
 */
#include "engine/anim/json_fields.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine::anim_json {

using nlohmann::json;

// At "curves[2]", Child("time") gives "curves[2].time"; at the root, where field is empty, it
// gives just "time". The new Where shares the source view, so the text behind it must outlive
// both.
Where Where::Child(std::string_view key) const {
    std::string f = field.empty() ? std::string(key) : field + "." + std::string(key);
    return Where{source, std::move(f)};
}

Where Where::Index(size_t i) const { return Where{source, field + "[" + std::to_string(i) + "]"}; }

void Where::Error(std::string_view what) const {
    std::string line(source);
    if (!field.empty()) line += ": " + field;
    Log::Error(line + ": " + std::string(what));
}

void Where::Warning(std::string_view what) const {
    std::string line(source);
    if (!field.empty()) line += ": " + field;
    Log::Warning(line + ": " + std::string(what));
}

// Also rejects doubles that are finite but too large for a float, such as 1e39, so callers can
// narrow the value.
bool IsFiniteFloat(double v) {
    return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max();
}

namespace {
// The pointer refers into obj and is good only while obj lives unchanged.
const json* Field(const json& obj, std::string_view key) {
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}
}  // namespace

// A missing optional field counts as success and leaves out untouched.
bool ReadNumber(const json& obj, const Where& at, std::string_view key, double& out, bool required) {
    const json* v = Field(obj, key);
    if (!v) {
        if (required) at.Child(key).Error("missing (expected number)");
        return !required;
    }
    if (!v->is_number() || !IsFiniteFloat(v->get<double>())) {
        at.Child(key).Error("expected number");
        return false;
    }
    out = v->get<double>();
    return true;
}

bool ReadBool(const json& obj, const Where& at, std::string_view key, bool& out) {
    const json* v = Field(obj, key);
    if (!v) return true;
    if (!v->is_boolean()) {
        at.Child(key).Error("expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool ReadString(const json& obj, const Where& at, std::string_view key, std::string& out, bool required) {
    const json* v = Field(obj, key);
    if (!v) {
        if (required) at.Child(key).Error("missing (expected text)");
        return !required;
    }
    if (!v->is_string()) {
        at.Child(key).Error("expected text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// Elements are written as they are checked, so a failure can leave out partly filled: [1, "x", 3]
// has already stored the 1.
bool ReadFloats(const json& value, const Where& at, size_t n, float* out) {
    std::string want = "expected an array of " + std::to_string(n) + " numbers";
    if (!value.is_array() || value.size() != n) {
        at.Error(want);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!value[i].is_number() || !IsFiniteFloat(value[i].get<double>())) {
            at.Index(i).Error("expected number");
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

// Looks only at obj's own keys, not at nested objects, and never fails the read.
void WarnUnknownFields(const json& obj, const Where& at, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool listed = false;
        for (std::string_view k : known) listed = listed || k == it.key();
        if (!listed) at.Child(it.key()).Warning("unknown field (ignored)");
    }
}

}  // namespace engine::anim_json
