// core/json_line: writes a JSON value into a string as nlohmann's compact dump would (numbers in
// their shortest round-trip form, non-finite ones as null, text escaped the same way, invalid
// UTF-8 replaced), without building a JSON tree first: for trace lines written many times a
// second. The caller writes an object's keys in the order the dump would (sorted). Main thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class JsonLine {
public:
    explicit JsonLine(std::string& out) : out_(out) {}

    JsonLine& BeginObject();
    JsonLine& EndObject();
    JsonLine& BeginArray();
    JsonLine& EndArray();
    // An object's key; its value follows.
    JsonLine& Key(std::string_view key);

    JsonLine& Number(double value);
    JsonLine& Int(long long value);
    JsonLine& Bool(bool value);
    JsonLine& Null();
    JsonLine& String(std::string_view text);
    // A value already written as JSON text.
    JsonLine& Raw(std::string_view json);
    // [x, y, z] of floats.
    JsonLine& Vec(const Vec3& v);

private:
    void Separate();

    std::string& out_;
    bool needComma_ = false;
};

}  // namespace engine
