/*
 * Turns JSON values into typed component fields and says what was expected when they do not fit.
 * The field readers either set the output and return true, or go through the context's Fail and
 * return false with the output untouched. Number arrays share ReadFloats, while colours also take
 * hex text and enums take names or numbers. References go in two steps: CheckReferenceForm judges
 * only the shape, and ReferenceTarget finds the object through the context.
 */
#include "engine/assets/field_codec.h"

#include <cstdint>
#include <map>

namespace engine {

// Returns false so that a reader can fail in one return statement. The path is cleared because it
// belonged to an earlier error.
bool FieldContext::Fail(std::string message) {
    errorPath_.clear();
    errorText_ = std::move(message);
    return false;
}

void FieldContext::ClearError() {
    errorPath_.clear();
    errorText_.clear();
}

// With no tree behind it, the context finds no node and no held reference, and saves references as
// null.
GameObject* FieldContext::NodeAt(const Json&) { return nullptr; }
const std::any* FieldContext::Held(size_t) { return nullptr; }
Json FieldContext::SaveReference(SceneItem&, GameObject&, int) { return nullptr; }
Json FieldContext::SaveAsset(std::any, const std::string& path) { return path.empty() ? Json() : Json(path); }

namespace {

// out may be partly filled when a later element fails, so callers pass a local array and copy from
// it only on success.
bool ReadFloats(const Json& j, float* out, size_t count, FieldContext& ctx, const char* shape) {
    if (!j.is_array() || j.size() != count) return ctx.Fail(std::string("expected ") + shape);
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return ctx.Fail(std::string("expected ") + shape);
        double v = j[i].get<double>();
        // Checked as a double before narrowing: 1e39 is finite there but beyond the largest float,
        // about 3.4e38.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            return ctx.Fail(std::string("expected ") + shape + " of finite numbers");
        }
        out[i] = static_cast<float>(v);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // "#ff8000" has 7 characters, so i runs over 0, 1 and 2 and gives 1, 128/255 (about 0.502) and
    // 0, with alpha left at 1. Nine characters add a fourth pair for alpha.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]);
        int lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}


}  // namespace

bool FieldCodec<int>::Read(const Json& j, int& out, FieldContext& ctx) {
    // A number written as 3.0 does not count as an integer and is refused.
    if (j.is_number_integer()) {
        // Unsigned JSON numbers above int64 land here too; both ends are checked.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) {
            return ctx.Fail("expected an integer in the 32-bit range");
        }
        // Converted only after the unsigned check: 18446744073709551615 would become -1 here and
        // pass the range test.
        long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return ctx.Fail("expected an integer in the 32-bit range");
        out = static_cast<int>(v);
        return true;
    }
    return ctx.Fail("expected integer");
}

bool FieldCodec<float>::Read(const Json& j, float& out, FieldContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected number");
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return ctx.Fail("expected a finite number");
    out = static_cast<float>(v);
    return true;
}

bool FieldCodec<double>::Read(const Json& j, double& out, FieldContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected number");
    double v = j.get<double>();
    if (!std::isfinite(v)) return ctx.Fail("expected a finite number");
    out = v;
    return true;
}

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& out, FieldContext& ctx) {
    float v[2];
    if (!ReadFloats(j, v, 2, ctx, "[x, y]")) return false;
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const Json& j, Vec3& out, FieldContext& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3, ctx, "[x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Vec4>::Read(const Json& j, Vec4& out, FieldContext& ctx) {
    float v[4];
    if (!ReadFloats(j, v, 4, ctx, "[x, y, z, w]")) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool FieldCodec<Quat>::Read(const Json& j, Quat& out, FieldContext& ctx) {
    float v[4];
    const char* shape = "[x, y, z] Euler degrees or [x, y, z, w]";
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, ctx, shape)) return false;
        out = math::Euler(Vec3{v[0], v[1], v[2]});
        return true;
    }
    if (!ReadFloats(j, v, 4, ctx, shape)) return false;
    Quat q(v[3], v[0], v[1], v[2]);  // glm takes w first
    float len = glm::length(q);
    // The negated test also catches NaN. Finite input can still give an infinite length, as the
    // square of 1e20 overflows a float. Otherwise the value is scaled to length 1: [0, 0, 0, 2]
    // becomes [0, 0, 0, 1].
    if (!(len > 1e-6f) || !std::isfinite(len)) return ctx.Fail("expected a non-zero quaternion");
    out = q / len;
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, FieldContext& ctx) {
    const char* shape = "[r, g, b], [r, g, b, a] or \"#rrggbb\"";
    if (j.is_string()) {
        if (!ReadHexColor(j.get<std::string>(), out)) return ctx.Fail(std::string("expected ") + shape);
        return true;
    }
    // Alpha starts at 1 for the three-number form. Channels are not clamped here, so values above
    // 1 are accepted.
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, ctx, shape)) return false;
    } else if (!ReadFloats(j, v, 4, ctx, shape)) {
        return false;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

namespace detail {

// With a table, both names and numbers must be listed in it: for Left = 0 and Right = 1, "Right"
// and 1 both give 1, and 2 is refused. Without a table only 32-bit integers pass.
bool ReadEnum(const Json& j, const EnumTable* table, long long& out, FieldContext& ctx) {
    auto expected = [&] {
        if (!table) return std::string("expected integer");
        std::string names;
        for (auto& [name, value] : *table) names += (names.empty() ? "" : ", ") + ("\"" + name + "\"");
        return "expected one of " + names;
    };
    if (j.is_string() && table) {
        for (auto& [name, value] : *table) {
            if (name == j.get<std::string>()) {
                out = value;
                return true;
            }
        }
        return ctx.Fail(expected());
    }
    if (!j.is_number_integer()) return ctx.Fail(expected());
    long long v = j.get<long long>();
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) {
        return ctx.Fail(expected());
    }
    if (table) {
        bool listed = false;
        for (auto& [name, value] : *table) listed = listed || value == v;
        if (!listed) return ctx.Fail(expected());
    } else if (v < INT32_MIN || v > INT32_MAX) {
        return ctx.Fail(expected());
    }
    out = v;
    return true;
}

// When several names share a value, the first one listed is written; a value with no name is
// written as its number.
Json WriteEnum(const EnumTable* table, long long value) {
    if (table) {
        for (auto& [name, v] : *table) {
            if (v == value) return name;
        }
    }
    return value;
}

bool CheckReferenceForm(const Json& j, FieldContext& ctx) {
    const char* shape = "expected a path in this template (\"Child/Name\"), {\"path\": ..., \"index\": n} or null";
    if (j.is_null() || j.is_string()) return true;
    if (!j.is_object()) return ctx.Fail(shape);
    bool hasPath = j.contains("path");
    bool hasNode = j.contains("node");
    // Equal means both or neither: a reference names its object in exactly one way, so {"index":
    // 2} alone is refused.
    if (hasPath == hasNode) return ctx.Fail(shape);
    for (auto& [key, value] : j.items()) {
        if (key == "path") {
            if (!value.is_string()) return ctx.Fail("path: expected text");
        } else if (key == "node") {
            if (!value.is_array()) return ctx.Fail("node: expected a list of child indices");
            for (const Json& i : value) {
                if (!IsIndex(i)) return ctx.Fail("node: expected a list of child indices");
            }
        } else if (key == "index") {
            if (!IsIndex(value) || value.get<long long>() > 1024) {
                return ctx.Fail("index: expected a component index 0..1024");
            }
        } else {
            return ctx.Fail(key + ": unknown key in a reference");
        }
    }
    return true;
}

// A true result with node and held both null means no target. Text and {"path": ...} forms fail
// here, so they must have been turned into the "node" form beforehand.
bool ReferenceTarget(const Json& j, FieldContext& ctx, GameObject*& node, int& index, SceneItem*& held) {
    node = nullptr;
    held = nullptr;
    index = 0;
    if (j.is_null()) return true;
    if (j.is_object() && j.contains("held") && IsIndex(j["held"])) {
        const std::any* any = ctx.Held(j["held"].get<size_t>());
        // any_cast on a pointer gives null when another type is stored, which then reads as no
        // target.
        const auto* ref = any ? std::any_cast<Ref<SceneItem>>(any) : nullptr;
        if (ref) held = ref->get();  // a target destroyed since reads as none
        return true;
    }
    if (!j.is_object() || !j.contains("node")) return ctx.Fail("reference not resolved");
    node = ctx.NodeAt(j["node"]);
    if (!node) return ctx.Fail("no object at that node");
    // A missing index means 0; one larger than an int can hold is capped before the cast.
    if (auto it = j.find("index"); it != j.end() && IsIndex(*it)) index = static_cast<int>(std::min<long long>(it->get<long long>(), INT32_MAX));
    return true;
}

}  // namespace detail
}  // namespace engine
