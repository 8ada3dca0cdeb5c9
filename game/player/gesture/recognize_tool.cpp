/*
 * Runs each stroke of a JSON file through the recognizer on its own and writes one JSON line for
 * it. ReadJson and ReadStrokes log their own failures and return none, which RunRecognizeTool
 * turns into exit code 1. Output starts only once the file, the strokes and the patterns have all
 * loaded, so a failed run of these steps prints no partial results.
 */
#include "game/player/gesture/recognize_tool.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/player/draw_type.h"
#include "game/player/gesture/json_point.h"
#include "game/player/gesture/pattern_loader.h"

namespace game {
namespace {

using nlohmann::json;
namespace gr = GestureRecognizer;

std::optional<json> ReadJson(const std::string& file) {
    // A folder opens like a file and only fails once read.
    std::error_code ec;
    // A path that does not exist gives false here and is reported by the failed open below.
    if (std::filesystem::is_directory(file, ec)) {
        engine::Log::Error("recognize: cannot open " + file + ": it is a folder, not a JSON file of strokes");
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("recognize: cannot open " + file);
        return std::nullopt;
    }
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        engine::Log::Error("recognize: " + file + " is not valid JSON: " + e.what());
    } catch (const std::ios_base::failure& e) {
        engine::Log::Error("recognize: cannot read " + file + ": " + e.what());
    }
    return std::nullopt;
}

std::optional<std::vector<gr::GestureLine>> ReadStrokes(const json& root, const std::string& file) {
    // Returns nullopt, so "return fail(...)" both logs the field and ends ReadStrokes.
    auto fail = [&](const std::string& field, const std::string& expected) {
        engine::Log::Error("recognize: " + file + ": " + field + ": expected " + expected);
        return std::nullopt;
    };
    if (!root.is_array()) return fail("(root)", "an array of strokes");
    std::vector<gr::GestureLine> strokes;
    for (size_t s = 0; s < root.size(); ++s) {
        std::string field = "[" + std::to_string(s) + "]";
        // An empty array passes as a stroke without points; Recognize gives no result for it, and
        // it still gets its output line.
        if (!root[s].is_array()) return fail(field, "an array of [x, y] points");
        gr::GestureLine& line = strokes.emplace_back();
        for (size_t i = 0; i < root[s].size(); ++i) {
            std::optional<engine::Vec2> p = gr::JsonPoint(root[s][i]);
            if (!p) return fail(field + "[" + std::to_string(i) + "]", "[x, y] numbers");
            line.points.push_back(*p);
        }
    }
    return strokes;
}

json Outcome(const std::optional<gr::RecognitionResult>& result) {
    json line = {{"id", nullptr}, {"best", nullptr}, {"score", 0.0}};
    if (!result || !result->gesture) return line;
    float score = result->score.score();
    line["best"] = result->gesture->id;
    bool casts = DrawTypeForId(result->gesture->id) != DrawType::None;
    // The unrounded score decides: 0.74996 is printed as 0.75 but leaves id null.
    if (score >= kGestureScoreToAccept && casts) line["id"] = result->gesture->id;
    // Rounds to four decimals, 0.87654 to 0.8765, in double, because a rounded float would print a
    // long tail of digits once widened.
    line["score"] = std::round(static_cast<double>(score) * 10000.0) / 10000.0;
    return line;
}

}  // namespace

int RunRecognizeTool(const std::string& file, std::ostream& out) {
    std::optional<json> root = ReadJson(file);
    if (!root) return 1;
    auto strokes = ReadStrokes(*root, file);
    if (!strokes) return 1;
    std::string contentRoot = std::string(FF_SOURCE_DIR) + "/content";
    gr::Recognizer recognizer(gr::LoadGesturePatterns(contentRoot));
    // Without patterns the strokes would all print a null best, which would look like drawings
    // that match nothing.
    if (recognizer.patterns.empty()) {
        engine::Log::Error("recognize: no gesture patterns loaded from " + contentRoot + "/Gestures");
        return 1;
    }
    for (const gr::GestureLine& stroke : *strokes) {
        // A drawing of one line is compared only with patterns of one line, so patterns of several
        // strokes cannot appear in the output.
        out << Outcome(recognizer.Recognize(gr::GestureData{{stroke}})).dump() << '\n';
    }
    return 0;
}

}  // namespace game
