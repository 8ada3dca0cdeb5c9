/*
 * Looks up a value's exact runtime type in a table of converters and runs the one it finds. The
 * table starts with the built-in types, and Register adds to it or replaces an entry.
 */
#include "engine/core/any_json.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {
namespace {

using Table = std::unordered_map<std::type_index, AnyJson::Converter>;

// A brace list of numbers becomes a JSON array, not an object.
nlohmann::json Vec3Json(const Vec3& v) { return {v.x, v.y, v.z}; }

Table BuiltIns() {
    Table t;
    auto add = [&t](std::type_index i, AnyJson::Converter c) { t.emplace(i, std::move(c)); };
    add(typeid(int), [](const std::any& a) { return nlohmann::json(std::any_cast<int>(a)); });
    add(typeid(long), [](const std::any& a) { return nlohmann::json(std::any_cast<long>(a)); });
    add(typeid(float), [](const std::any& a) { return nlohmann::json(std::any_cast<float>(a)); });
    add(typeid(double), [](const std::any& a) { return nlohmann::json(std::any_cast<double>(a)); });
    add(typeid(bool), [](const std::any& a) { return nlohmann::json(std::any_cast<bool>(a)); });
    add(typeid(std::string), [](const std::any& a) { return nlohmann::json(std::any_cast<const std::string&>(a)); });
    add(typeid(Vec3), [](const std::any& a) { return Vec3Json(std::any_cast<const Vec3&>(a)); });
    add(typeid(Vec2), [](const std::any& a) {
        auto& v = std::any_cast<const Vec2&>(a);
        return nlohmann::json{v.x, v.y};
    });
    add(typeid(std::vector<float>), [](const std::any& a) { return nlohmann::json(std::any_cast<const std::vector<float>&>(a)); });
    add(typeid(std::vector<Vec3>), [](const std::any& a) {
        // Made an array explicitly, so an empty vector gives [] rather than null.
        nlohmann::json out = nlohmann::json::array();
        for (auto& v : std::any_cast<const std::vector<Vec3>&>(a)) out.push_back(Vec3Json(v));
        return out;
    });
    return t;
}

Table& Converters() {
    // Built on first use, so a Register call during static initialisation still finds the
    // built-ins in place.
    static Table table = BuiltIns();
    return table;
}

}  // namespace

void AnyJson::Register(std::type_index type, Converter converter) { Converters()[type] = std::move(converter); }

nlohmann::json AnyJson::ToJson(const std::any& value) {
    if (!value.has_value()) return nullptr;
    auto it = Converters().find(std::type_index(value.type()));
    // No conversion is tried between types: a std::any made from a string literal holds a const
    // char*, not a std::string, and lands here unless that type is registered. The text of name()
    // depends on the compiler.
    if (it == Converters().end()) return std::string("<") + value.type().name() + ">";
    return it->second(value);
}

}  // namespace engine
