/*
 * Checks that game events are appended to analytics.jsonl, one JSON object per line, and also
 * reach the trace while one is open. Each test works in a temporary folder of its own, with a log
 * sink that collects warnings. The target folder comes from SetSaveDir or, without one, from the
 * folder the preferences store has open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "game/sdk/sdk_bundle.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SDKBundleTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart. Removing the folder first
        // clears what an interrupted run left behind.
        dir = fs::temp_directory_path() / ("ff-sdk-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        // The trace file lies inside dir, so it is closed before the folder is deleted; some
        // platforms refuse to delete an open file.
        engine::Trace::Close();
        engine::Log::RemoveSink(sink);
        fs::remove_all(dir);
    }

    static std::vector<Json> ReadLines(const fs::path& file) {
        std::vector<Json> out;
        std::ifstream in(file);
        // Json::parse throws on a malformed line, so a half-written record fails the test.
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }

    fs::path dir;
    std::vector<std::string> warnings;
    int sink = 0;
};

TEST_F(SDKBundleTest, EventsAreAppendedAsJsonLinesAndTraced) {
    SDKBundle::SetSaveDir(dir);
    ASSERT_TRUE(engine::Trace::Open((dir / "trace.jsonl").string()));
    SDKBundle::OnGameStarted("7");
    SDKBundle::GameFailed("7", 0);
    SDKBundle::GameSuccess("8", 0);

    std::vector<Json> lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "OnGameStarted");
    EXPECT_EQ(lines[0]["level"], "7");
    // The start event has no score key, while a success with score 0 does: zero is not treated as
    // absent.
    EXPECT_FALSE(lines[0].contains("score"));
    EXPECT_EQ(lines[1]["event"], "GameFailed");
    EXPECT_EQ(lines[2]["event"], "GameSuccess");
    EXPECT_EQ(lines[2]["level"], "8");
    EXPECT_EQ(lines[2]["score"], 0);

    std::vector<std::string> traced;
    for (const Json& j : ReadLines(dir / "trace.jsonl")) {
        // The trace can hold other kinds of records, so only the analytics ones are compared.
        if (j["ev"] == "analytics") traced.push_back(j["event"].get<std::string>() + ":" + j["level"].get<std::string>());
    }
    EXPECT_EQ(traced, (std::vector<std::string>{"OnGameStarted:7", "GameFailed:7", "GameSuccess:8"}));

    // A later run appends to the same file.
    SDKBundle::OnGameStarted("8");
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 4u);
}

TEST_F(SDKBundleTest, WithoutASaveDirTheSaveFilesFolderIsUsed) {
    EXPECT_TRUE(SDKBundle::FilePath().empty());  // the store is in memory
    SDKBundle::OnGameStarted("1");               // goes nowhere, fails nothing
    ASSERT_TRUE(engine::Prefs::Instance().Open(dir));
    EXPECT_EQ(SDKBundle::FilePath(), dir / "analytics.jsonl");
    SDKBundle::GameSuccess("2", 0);
    // One line, not two: the event sent before the store was opened is not kept for later.
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 1u);
    engine::Prefs::Instance().Close();
}

TEST_F(SDKBundleTest, AnUnwritableFolderWarnsOnceAndNeverFails) {
    // A plain file where a folder is expected makes writing below it fail without touching
    // permissions.
    fs::path blocker = dir / "file";
    std::ofstream(blocker) << "not a folder";
    SDKBundle::SetSaveDir(blocker);
    EXPECT_NO_THROW(SDKBundle::OnGameStarted("1"));
    EXPECT_NO_THROW(SDKBundle::GameFailed("1", 0));
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace game
