/*
 * Appends JSON text piece by piece to the caller's string. A single flag, needComma_, says whether
 * the next value must be preceded by a comma; values set it, while opening a container or writing
 * a key clears it. Nothing checks nesting, so the caller must pair each Begin with its End.
 */
#include "engine/core/json_line.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

void JsonLine::Separate() {
    if (needComma_) out_.push_back(',');
}

JsonLine& JsonLine::BeginObject() {
    Separate();
    out_.push_back('{');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::EndObject() {
    out_.push_back('}');
    // The closed container is itself a value of its parent, so one flag serves any depth without a
    // stack.
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::BeginArray() {
    Separate();
    out_.push_back('[');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::EndArray() {
    out_.push_back(']');
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::Key(std::string_view key) {
    // String writes the comma and the quoted key; the flag is then cleared so the value follows
    // the colon directly. After {"a":1 a Key("b") and Int(2) add ,"b":2.
    String(key);
    out_.push_back(':');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::Number(double value) {
    Separate();
    needComma_ = true;
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    // The dump's own formatter, so every digit is the same.
    std::array<char, 64> buffer;
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out_.append(buffer.data(), end);
    return *this;
}

JsonLine& JsonLine::Int(long long value) {
    Separate();
    needComma_ = true;
    // Enough for the longest 64-bit value, 20 characters with its sign.
    std::array<char, 24> buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out_.append(buffer.data(), end);
    return *this;
}

JsonLine& JsonLine::Bool(bool value) {
    Separate();
    needComma_ = true;
    out_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Null() {
    Separate();
    needComma_ = true;
    out_ += "null";
    return *this;
}

JsonLine& JsonLine::String(std::string_view text) {
    Separate();
    needComma_ = true;
    bool plain = true;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Control characters, quotes, backslashes and all bytes above 0x7e leave the fast path.
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out_.push_back('"');
        out_.append(text);
        out_.push_back('"');
    } else {
        // Escapes and UTF-8 repair exactly as the dump does them.
        out_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return *this;
}

JsonLine& JsonLine::Raw(std::string_view json) {
    Separate();
    needComma_ = true;
    // Copied unchecked: it must be exactly one complete JSON value.
    out_.append(json);
    return *this;
}

JsonLine& JsonLine::Vec(const Vec3& v) {
    BeginArray();
    Number(v.x).Number(v.y).Number(v.z);
    return EndArray();
}

}  // namespace engine
