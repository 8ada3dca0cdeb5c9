// The executable with a save it may read but not write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using fftest::GameRun;
using fftest::TempDir;

// Plays from a save folder whose permission bits forbid writing, then checks that the level came
// from it and that its files are unchanged. The test makes the save through engine::Prefs,
// snapshots it with FolderBytes, takes the write bits away and starts the game with RunAsUser. The
// snapshot maps file name to content, so an added, removed or altered file makes the two maps
// differ.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[e.path().filename().string()] = bytes.str();
    }
    return files;
}

// Runs the game as an ordinary user: root writes through permission bits.
GameRun RunAsUser(const std::vector<std::string>& args, const fs::path& dir) {
    const fs::path trace = dir / "trace.jsonl";
    const fs::path err = dir / "stderr.txt";
    GameRun run;
    // The fork confines the change of user to the child; the test process keeps its own rights to
    // restore and delete the folder.
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. The exit
        // codes 120, 121 and 122 tell which step before the game failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
        if (!freopen(err.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(121);
        std::vector<std::string> all = {FF_EXE};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--trace", trace.string()});
        std::vector<char*> argv;
        // These pointers refer to the strings in all, so all must not grow or change from here
        // until execv.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(FF_EXE, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers the
        // child inherited from the test process.
        _exit(122);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fftest::ReadRunOutput(run, trace, err);
    return run;
}

TEST(SaveTest, AReadOnlySaveIsPlayedFromAndLeftAsItWas) {
    TempDir dir;
    const fs::path save = dir.path() / "save";
    {
        // The inner block destroys prefs before the snapshot is taken.
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.Open(save));
        prefs.SetInt("LEVEL", 5);
        prefs.SetInt("LogLevel", 5);
    }
    const auto before = FolderBytes(save);
    fs::permissions(dir.path(), fs::perms::all);  // the ordinary user writes the trace here
    for (const auto& e : fs::directory_iterator(save))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without the write bit on the folder no file can be created, renamed or removed in it; the
    // execute bit is still needed to open the files inside.
    fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string script = R"([{"wait": 0.5}, {"click": "Win_MainWindow/Root/btnStart"}, {"wait": 0.5}])";
    GameRun run = RunAsUser({"--headless", "--dt", "0.02", "--seconds", "1.5", "--save-dir", save.string(), "--script",
                             fftest::WriteFile(dir.path(), "s.json", script).string()},
                            dir.path());
    // This comes before the first assertion on the run, which would return early: TempDir can
    // delete the files only once the folder is writable again.
    fs::permissions(save, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int warned = run.Find([](const nlohmann::json& l) {
        return l.value("ev", "") == "log" && l.value("level", "") == "warning" &&
               l.value("text", "").find("the saved progress is read from it") != std::string::npos;
    });
    EXPECT_GE(warned, 0) << run.stderrText;
    int started = run.Find([](const nlohmann::json& l) {
        return l.value("ev", "") == "analytics" && l.value("event", "") == "OnGameStarted";
    });
    ASSERT_GE(started, 0);
    EXPECT_EQ(run.trace[static_cast<size_t>(started)]["level"], "5") << "the menu started from level 1";
    EXPECT_EQ(FolderBytes(save), before);
}

}  // namespace
