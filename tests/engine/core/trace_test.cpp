// A trace line is the compact dump of its fields merged with t, gt, f and ev, written without
// building that merged object: the same bytes, whatever the fields' names and values; and "-"
// writes the lines to standard output.
#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// "-" sends the trace to standard output, where a browser's console (or a pipe) reads it.
TEST(TraceTest, DashWritesLinesToStandardOutput) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Trace::Open("-"));
    Trace::Write("probe", {{"level", 3}});
    Log::Info("mirrored");
    Trace::Close();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\"ev\":\"probe\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"level\":3"), std::string::npos) << out;
    EXPECT_NE(out.find("\"text\":\"mirrored\""), std::string::npos) << out;
    EXPECT_FALSE(Trace::Enabled());
    // Closing the trace leaves standard output open.
    testing::internal::CaptureStdout();
    std::fputs("still open\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still open\n");
}

using Json = nlohmann::json;

std::string MergedDump(const std::string& ev, const Json& fields) {
    Json line = {{"t", Time::realtimeSinceStartup()}, {"gt", Time::time()}, {"f", Time::frameCount()}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) line[k] = v;
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(TraceTest, ALineIsTheDumpOfItsFieldsMergedWithTheCommonOnes) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ff-trace-merge.jsonl";
    Time::BeginFrame(1.0f / 60);
    struct Case {
        std::string ev;
        Json fields;
    };
    const std::vector<Case> cases = {
        {"msg", Json::object()},
        {"msg", {{"type", "ShowNearEnemy"}, {"args", {{1.5f, 2.0f}, Json::array()}}}},
        // Around and between the common keys, capitals first, and nested objects kept whole.
        {"log", {{"A", 1}, {"a", nullptr}, {"ev2", "x"}, {"fa", {{"z", 1}, {"b", {true, false}}}}, {"g", 0.1}, {"zz", "\xff"}}},
        // A field named like a common member replaces it.
        {"state", {{"t", "mine"}, {"f", -1}, {"ev", "other"}}},
        {"odd \"name\"", {{"q\nkey", "caf\xc3\xa9"}}},
    };
    ASSERT_TRUE(Trace::Open(file.string()));
    for (const Case& c : cases) Trace::Write(c.ev, c.fields);
    Trace::Close();
    std::ifstream in(file);
    std::string line;
    for (const Case& c : cases) {
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, MergedDump(c.ev, c.fields));
    }
    EXPECT_FALSE(std::getline(in, line)) << "one line per write";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
