/*
 * Turns the JSON files of the "Gestures" folder into GesturePattern values. The readers in the
 * unnamed namespace walk a document from the root down, each given the path of the value it reads,
 * and the first bad value ends the walk with a FieldError. ParseGesturePattern is where that
 * exception stops: it becomes one log line and an empty optional, so the loading functions deal
 * only in missing results.
 */
#include "game/player/gesture/pattern_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/player/gesture/json_point.h"

namespace game::GestureRecognizer {
namespace {

using nlohmann::json;

// Carries the field path of the first bad value up to the file's error message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& field, const std::string& expected) {
    throw FieldError(field + ": expected " + expected);
}

// Here field is a prefix that already ends in a dot ("gesture." before "lines") or is empty at the
// root, not a whole path as in ReadPoint. The result refers into object, which must outlive it.
const json& Member(const json& object, const std::string& key, const std::string& field) {
    auto it = object.find(key);
    if (it == object.end()) Fail(field + key, "a value");
    return *it;
}

bool OptionalBool(const json& object, const std::string& key, const std::string& field) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    // Only a missing key means false; a present null or 0 is an error.
    if (!it->is_boolean()) Fail(field + key, "true or false");
    return it->get<bool>();
}

Vec2 ReadPoint(const json& value, const std::string& field) {
    std::optional<Vec2> p = JsonPoint(value);
    if (!p) Fail(field, "[x, y] numbers");
    // 1e39 is valid JSON but lies above the largest float, about 3.4e38, so a coordinate that came
    // out infinite is refused here.
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) Fail(field, "numbers within the float range");
    return *p;
}

std::vector<Vec2> ReadPoints(const json& value, const std::string& field, size_t minimum) {
    if (!value.is_array() || value.size() < minimum) {
        // The two texts fit the minimums in use, 0 for the preview and 1 for a line; a larger
        // minimum would need wording of its own.
        Fail(field, minimum ? "an array of at least one [x, y] point" : "an array of [x, y] points");
    }
    std::vector<Vec2> points;
    for (size_t i = 0; i < value.size(); ++i)
        points.push_back(ReadPoint(value[i], field + "[" + std::to_string(i) + "]"));
    return points;
}

GestureLine ReadLine(const json& value, const std::string& field) {
    if (!value.is_object()) Fail(field, "an object");
    GestureLine line;
    line.points = ReadPoints(Member(value, "points", field + "."), field + ".points", 1);
    line.closedLine = OptionalBool(value, "closedLine", field + ".");
    return line;
}

GesturePattern ReadPattern(const json& root) {
    if (!root.is_object()) Fail("(root)", "an object");
    GesturePattern pattern;
    const json& id = Member(root, "id", "");
    // The type is tested first because get would throw the JSON library's own exception on a
    // number, and ParseGesturePattern catches only FieldError.
    if (!id.is_string() || id.get<std::string>().empty()) Fail("id", "a non-empty text");
    pattern.id = id.get<std::string>();
    // root is const, and indexing a const object with a missing key is undefined, so contains has
    // to come first.
    if (root.contains("points")) pattern.points = ReadPoints(root["points"], "points", 0);
    const json& gesture = Member(root, "gesture", "");
    if (!gesture.is_object()) Fail("gesture", "an object");
    const json& lines = Member(gesture, "lines", "gesture.");
    if (!lines.is_array() || lines.empty()) Fail("gesture.lines", "an array of at least one line");
    for (size_t i = 0; i < lines.size(); ++i) {
        pattern.gesture.lines.push_back(ReadLine(lines[i], "gesture.lines[" + std::to_string(i) + "]"));
    }
    pattern.useLinesOrder = OptionalBool(root, "useLinesOrder", "");
    pattern.useLinesDirections = OptionalBool(root, "useLinesDirections", "");
    return pattern;
}

}  // namespace

std::optional<GesturePattern> ParseGesturePattern(const json& root, const std::string& source) {
    try {
        return ReadPattern(root);
    } catch (const FieldError& e) {
        engine::Log::Error(source + ": " + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<const GesturePattern> LoadGesturePattern(const std::filesystem::path& contentRoot,
                                                         const std::string& resourcePath) {
    std::filesystem::path file = contentRoot / (resourcePath + ".json");
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("Gesture pattern not found: " + resourcePath + " (looked for " + file.string() +
                           ")");
        return nullptr;
    }
    // With the last argument false a syntax error gives a discarded value instead of an exception.
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded()) {
        engine::Log::Error(resourcePath + ".json: not valid JSON");
        return nullptr;
    }
    auto pattern = ParseGesturePattern(root, resourcePath + ".json");
    return pattern ? std::make_shared<const GesturePattern>(std::move(*pattern)) : nullptr;
}

PatternList LoadGesturePatterns(const std::filesystem::path& contentRoot) {
    std::error_code error;
    std::vector<std::string> names;
    // If the folder cannot be opened, the iterator equals the end: the loop is skipped, the error
    // is logged below and the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(contentRoot / "Gestures", error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    if (error) engine::Log::Error("Gesture patterns: cannot list " + (contentRoot / "Gestures").string());
    // Directory order is unspecified, and the recognizer gives equal scores to the earlier
    // pattern, so sorting keeps the winner of a tie from depending on the file system.
    std::sort(names.begin(), names.end());
    PatternList patterns;
    for (const std::string& name : names) {
        // A file that failed has already logged its reason; the others still load.
        if (auto pattern = LoadGesturePattern(contentRoot, "Gestures/" + name)) patterns.push_back(pattern);
    }
    return patterns;
}

}  // namespace game::GestureRecognizer
