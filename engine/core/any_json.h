// core/any_json: turns the untyped values of message arguments (std::any) into JSON for the
// trace. Types register a converter once; unknown types print as their type name.
#pragma once

#include <any>
#include <functional>
#include <typeindex>

#include <nlohmann/json.hpp>

namespace engine {

class AnyJson {
public:
    using Converter = std::function<nlohmann::json(const std::any&)>;
    static void Register(std::type_index type, Converter converter);
    template <class T, class F>
    static void Register(F f) {
        Register(std::type_index(typeid(T)), [f](const std::any& a) { return f(std::any_cast<const T&>(a)); });
    }
    static nlohmann::json ToJson(const std::any& value);
};

}  // namespace engine
