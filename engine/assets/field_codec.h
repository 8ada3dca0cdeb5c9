// assets/field_codec: how one serialised field's value reads from and writes to JSON, for bool,
// int, float, string, Vec2/3/4, Quat, Color, enumerations, references to objects and components
// of the same tree, assets by path, and vectors of these. A new value type specialises FieldCodec.
// Main thread only.
#pragma once

#include <any>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/enum_text.h"
#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

using Json = nlohmann::json;

// What a read or write is for, and the tree it works on.
// - Check: validating a file's value; references and assets are only checked for form.
// - Apply: setting a built component from a checked value; references name nodes as
//   {"node": [child indices from the template root], "index": k} or {"held": n}.
// - Save: writing a live component (cloning); references out of the saved tree are held.
class FieldContext {
public:
    enum class Mode { Check, Apply, Save };
    explicit FieldContext(Mode mode) : mode_(mode) {}
    virtual ~FieldContext() = default;
    Mode mode() const { return mode_; }

    // A failing read records its message; containers put their part of the path in front
    // ("[2]", ".count"), so errorPath() + ": " + errorText() reads "[2].count: expected integer".
    bool Fail(std::string message);
    void PrefixError(std::string_view part) { errorPath_.insert(0, part); }
    const std::string& errorPath() const { return errorPath_; }
    const std::string& errorText() const { return errorText_; }
    void ClearError();

    // Apply: the node at a {"node": [...]} path of the tree being built; null when absent.
    virtual GameObject* NodeAt(const Json& childIndices);
    // Apply: the value a {"held": n} entry stands for; null when absent.
    virtual const std::any* Held(size_t index);
    // Save: JSON for a reference to target (a GameObject or a component on owner, the
    // componentIndex-th of the field's type there). Default: none.
    virtual Json SaveReference(SceneItem& target, GameObject& owner, int componentIndex);
    // Save: JSON for an asset; default writes its resource path (null when it has none).
    virtual Json SaveAsset(std::any asset, const std::string& path);

private:
    Mode mode_;
    std::string errorPath_;
    std::string errorText_;
};

template <class T, class Enable = void>
struct FieldCodec;  // static bool Read(const Json&, T&, FieldContext&); static Json Write(const T&, FieldContext&)

// ---- plain values ----

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, FieldContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false");
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<int> {
    static bool Read(const Json& j, int& out, FieldContext& ctx);
    static Json Write(const int& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<float> {
    static bool Read(const Json& j, float& out, FieldContext& ctx);
    static Json Write(const float& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<double> {
    static bool Read(const Json& j, double& out, FieldContext& ctx);
    static Json Write(const double& v, FieldContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, FieldContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected text");
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, FieldContext&) { return v; }
};

// [x, y], [x, y, z], [x, y, z, w]
template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& out, FieldContext& ctx);
    static Json Write(const Vec2& v, FieldContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& out, FieldContext& ctx);
    static Json Write(const Vec3& v, FieldContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static bool Read(const Json& j, Vec4& out, FieldContext& ctx);
    static Json Write(const Vec4& v, FieldContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// [x, y, z] Euler degrees (z, then x, then y) or [x, y, z, w] a quaternion (normalised).
template <>
struct FieldCodec<Quat> {
    static bool Read(const Json& j, Quat& out, FieldContext& ctx);
    static Json Write(const Quat& q, FieldContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

// [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, FieldContext& ctx);
    static Json Write(const Color& c, FieldContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// ---- enumerations: by their exact name when they have engine::EnumText, else by number ----

namespace detail {
using EnumTable = std::vector<std::pair<std::string, long long>>;
bool ReadEnum(const Json& j, const EnumTable* table, long long& out, FieldContext& ctx);
Json WriteEnum(const EnumTable* table, long long value);

template <class E>
const EnumTable* EnumTableOf() {
    if constexpr (NamedEnum<E>) {
        static const EnumTable table = [] {
            EnumTable t;
            for (const auto& [value, name] : EnumText<E>::kValues) t.emplace_back(name, static_cast<long long>(value));
            return t;
        }();
        return &table;
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& out, FieldContext& ctx) {
        long long v = 0;
        if (!detail::ReadEnum(j, detail::EnumTableOf<E>(), v, ctx)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static Json Write(const E& v, FieldContext&) {
        return detail::WriteEnum(detail::EnumTableOf<E>(), static_cast<long long>(v));
    }
};

// ---- vectors ----

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static bool Read(const Json& j, std::vector<T, A>& out, FieldContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list");
        std::vector<T, A> values;
        values.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T v{};
            if (!FieldCodec<T>::Read(j[i], v, ctx)) {
                ctx.PrefixError("[" + std::to_string(i) + "]");
                return false;
            }
            values.push_back(std::move(v));
        }
        out = std::move(values);
        return true;
    }
    static Json Write(const std::vector<T, A>& v, FieldContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e, ctx));
        return out;
    }
};

// ---- references inside the same tree ----
// In a file: null, "Child/Grandchild" (names from the template root; "" is the root itself),
// {"path": "Child", "index": 1} (the second component of the field's type there) or
// {"node": [0, 2], "index": 0}. The loader turns every form into the node form.

namespace detail {
// A JSON integer >= 0 (files give unsigned numbers, code-built values signed ones).
inline bool IsIndex(const Json& j) { return j.is_number_integer() && j.get<long long>() >= 0; }
// Check mode: whether the value has one of the forms above.
bool CheckReferenceForm(const Json& j, FieldContext& ctx);
// Apply mode: what the value names: a node of the tree (with the component index) or a held
// target from outside it; both null for none. False (with the error set) when it names nothing.
bool ReferenceTarget(const Json& j, FieldContext& ctx, GameObject*& node, int& index, SceneItem*& held);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<SceneItem, T>>> {
    static bool Read(const Json& j, Ref<T>& out, FieldContext& ctx) {
        if (ctx.mode() == FieldContext::Mode::Check) return detail::CheckReferenceForm(j, ctx);
        out.reset();
        GameObject* node = nullptr;
        SceneItem* held = nullptr;
        int index = 0;
        if (!detail::ReferenceTarget(j, ctx, node, index, held)) return false;
        if (held) {
            out = dynamic_cast<T*>(held);
        } else if (node) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = node;
            } else {
                auto found = node->GetComponents<T>();
                if (index < 0 || static_cast<size_t>(index) >= found.size()) return ctx.Fail("no such component there");
                out = found[static_cast<size_t>(index)];
            }
        }
        return true;
    }
    static Json Write(const Ref<T>& ref, FieldContext& ctx) {
        T* target = ref.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return ctx.SaveReference(*target, *target, 0);
        } else {
            GameObject& owner = target->gameObject();
            auto found = owner.GetComponents<T>();
            int index = 0;
            for (size_t i = 0; i < found.size(); ++i) {
                if (found[i] == target) index = static_cast<int>(i);
            }
            return ctx.SaveReference(*target, owner, index);
        }
    }
};

// ---- assets by resource path ----

template <class A>
struct FieldCodec<std::shared_ptr<const A>, std::enable_if_t<AssetType<A>>> {
    static bool Read(const Json& j, std::shared_ptr<const A>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (ctx.mode() == FieldContext::Mode::Check) {
            if (j.is_string()) return true;
            return ctx.Fail("expected the resource path of a " + std::string(A::kKind));
        }
        if (j.is_object() && j.contains("held") && detail::IsIndex(j["held"])) {
            const std::any* held = ctx.Held(j["held"].get<size_t>());
            const auto* p = held ? std::any_cast<std::shared_ptr<const A>>(held) : nullptr;
            out = p ? *p : nullptr;
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected the resource path of a " + std::string(A::kKind));
        out = Assets::Load<A>(j.get<std::string>());
        if (!out) return ctx.Fail("no " + std::string(A::kKind) + " at '" + j.get<std::string>() + "'");
        return true;
    }
    static Json Write(const std::shared_ptr<const A>& a, FieldContext& ctx) {
        if (!a) return nullptr;
        return ctx.SaveAsset(std::any(a), a->path);
    }
};

// What kind of reference a field holds; the loader resolves these after the tree is built.
enum class RefShape { None, One, List };

template <class V>
struct RefTraits {
    static constexpr RefShape kShape = RefShape::None;
    using Target = void;
};
template <class T>
struct RefTraits<Ref<T>> {
    static constexpr RefShape kShape = RefShape::One;
    using Target = T;
};
template <class T, class A>
struct RefTraits<std::vector<Ref<T>, A>> {
    static constexpr RefShape kShape = RefShape::List;
    using Target = T;
};

}  // namespace engine
