/*
 * Checks the typed save layer: catalogue keys that carry their own default, plain text keys, and
 * keys built from enums or numbers, all landing in one store. Reads fall back to a default when
 * the key is absent or holds another kind of value, and a read leaves the store unchanged. One
 * test opens the store on a real folder and reads it back through a second connection. The last
 * checks the text of the default sign-in time against the clock.
 */
#include "game/data/local_save.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "game/data/big_number.h"
#include "game/data/ref_task.h"
#include "game/data/save_keys.h"

namespace game {
namespace {

TEST(LocalSave, AFreshInstallationStartsAtLevelOneWithNoCoins) {
    EXPECT_EQ(LocalSave::Get(SaveKeys::LEVEL), 1);
    EXPECT_EQ(LocalSave::Get(SaveKeys::LOG_LEVEL), 1);
    EXPECT_EQ(LocalSave::Get(SaveKeys::GRADE), 1);
    EXPECT_TRUE(LocalSave::Get(SaveKeys::OPEN_MUSIC));
    EXPECT_TRUE(LocalSave::Get(SaveKeys::OPEN_VIRATE));
    EXPECT_EQ(LocalSave::Get(SaveKeys::USE_ITEM_ID), 0);
    BigNumber coins("CURRENT_NAME", 0);
    EXPECT_EQ(coins.Number(), 0.0);
    EXPECT_EQ(coins.Units(), 0);
    EXPECT_FALSE(LocalSave::HasKey("LEVEL")) << "a read wrote the key";
}

TEST(LocalSave, BooleansAreTheIntsOneAndZero) {
    // A stored 2 reads as false although the default passed is true: a present int counts as true
    // when it is 1, and the default applies to absent keys.
    LocalSave::SetInt("flag", 2);
    EXPECT_FALSE(LocalSave::GetBool("flag", true));
    EXPECT_TRUE(LocalSave::GetBool("absent", true));
    EXPECT_FALSE(LocalSave::GetBool("absent"));
    LocalSave::SetBool("flag", true);
    EXPECT_EQ(LocalSave::GetInt("flag"), 1);
    LocalSave::SetBool("flag", false);
    // Storing false writes a 0 and does not remove the key; otherwise this read would give the
    // fallback 5.
    EXPECT_EQ(LocalSave::GetInt("flag", 5), 0);
    EXPECT_FALSE(LocalSave::GetBool("flag", true));
}

TEST(LocalSave, KeysBuiltFromValuesAddressTheSameEntriesAsTheirText) {
    LocalSave::SetInt(TaskType::BestScore, 4200);
    EXPECT_EQ(LocalSave::GetInt("BestScore"), 4200);
    LocalSave::SetInt("GameTimes", 7);
    EXPECT_EQ(LocalSave::GetInt(TaskType::GameTimes), 7);
    // The id is appended to the key's text, so TaskComplete with 3 addresses "TaskComplete3".
    LocalSave::SetInt(KeyWithId(SaveKeys::TASK_COMPLETE, 3), 1);
    EXPECT_TRUE(LocalSave::HasKey("TaskComplete3"));
    LocalSave::SetInt(12, 5);
    EXPECT_EQ(LocalSave::GetInt("12"), 5);
    EXPECT_EQ(LocalSave::GetInt("bestscore", -1), -1) << "keys are case-sensitive";
}

TEST(LocalSave, AValueOfAnotherKindYieldsTheCatalogueDefault) {
    int warnings = 0;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view) {
        warnings += level == engine::LogLevel::Warning;
    });
    // LEVEL is read as an int, so the stored string is passed over with a warning and the default
    // 1 comes back. The float under OpenMusic is handled the same way, which makes two warnings.
    LocalSave::SetString("LEVEL", "seven");
    EXPECT_EQ(LocalSave::Get(SaveKeys::LEVEL), 1);
    LocalSave::SetFloat("OpenMusic", 1.0f);
    EXPECT_TRUE(LocalSave::Get(SaveKeys::OPEN_MUSIC));
    EXPECT_EQ(warnings, 2);
    // The sink holds a reference to the local counter, so it has to go before the test returns.
    engine::Log::RemoveSink(sink);
}

TEST(LocalSave, FloatsStringsAndDeleteAllGoToTheStore) {
    LocalSave::SetFloat("f", 0.25f);
    LocalSave::SetString("s", "text");
    EXPECT_EQ(LocalSave::GetFloat("f"), 0.25f);
    EXPECT_EQ(LocalSave::GetString("s"), "text");
    EXPECT_EQ(LocalSave::GetString("none"), "");
    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey("f"));
    EXPECT_FALSE(LocalSave::HasKey("s"));
}

TEST(LocalSave, WritesReachTheSaveFileAtOnce) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ff-localsave-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    ASSERT_TRUE(LocalSave::Store().Open(dir));
    LocalSave::Set(SaveKeys::LEVEL, 5);
    engine::Prefs other;  // a second connection sees the committed value
    ASSERT_TRUE(other.Open(dir));
    EXPECT_EQ(other.GetInt("LEVEL", 1), 5);
    other.Close();
    // Both connections are closed before their folder is deleted.
    LocalSave::Store().Close();
    std::filesystem::remove_all(dir);
}

TEST(LocalSave, TheLastSignedDefaultIsYesterdayAtMidnight) {
    const std::string text = LastSignedTimeDefault();
    std::tm parts{};
    ASSERT_NE(strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts), nullptr) << text;
    // The date takes the first ten characters, as in 2000-01-31, so the rest from index 10 is the
    // time of day.
    EXPECT_EQ(text.substr(10), " 00:00:00");
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    parts.tm_isdst = -1;
    const double ago = std::difftime(std::time(nullptr), std::mktime(&parts));
    EXPECT_GT(ago, 24 * 3600.0 - 3600.0);  // daylight saving may shorten a day
    EXPECT_LE(ago, 48 * 3600.0 + 3600.0);
}

}  // namespace
}  // namespace game
