/*
 * Exercises the preference store on real files in a temporary folder: typed reads and defaults,
 * transactions, durability, damaged files and saves that cannot be written. Many tests open the
 * same folder with a second Prefs, which shows what reached the disk and not just what the first
 * one holds in memory. Warnings gathers log lines as proof that a fallback was reported. Tests
 * that need a killed process or an ordinary user fork a child, which ends through _exit so that it
 * never runs on into the test runner.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Collects the log lines that are not Info for as long as it lives. The sink holds this, so the
// destructor has to remove it before the object goes away.
struct Warnings {
    Warnings() {
        id = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Info) lines.emplace_back(text);
        });
    }
    ~Warnings() { Log::RemoveSink(id); }
    bool Any(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int id;
    std::vector<std::string> lines;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ff-prefs-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take away write access, which would stop remove_all. The error code keeps a
        // failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / std::string(Prefs::kFileName); }

    fs::path dir;
};

TEST_F(PrefsTest, ValuesOfEveryKindReadBackInMemoryAndFromTheFile) {
    // The explicit length keeps the NUL inside the string; the plain constructor would stop at
    // "a".
    const std::string withNul("a\0b", 3);
    const std::string longText(20000, 'x');
    struct Case {
        std::string key;
        int i;
        float f;
        std::string s;
    };
    // Quotes, placeholders and NULs would come back changed from a store that pasted them into SQL
    // or treated them as C strings; the numbers cover both ends of int and very large and small
    // floats.
    const std::vector<Case> cases = {
        {"LEVEL", 1, 0.1f, "héllo wörld"},
        {"", INT_MIN, -2.5f, ""},
        {"'; DROP TABLE prefs; --", INT_MAX, 3.4e38f, "?1 ?2 %s"},
        {withNul, -1, 1e-30f, withNul},
        {"NUMBER_KEYCURRENT_NAME", 0, 0.0f, longText},
    };
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir));
        for (const auto& c : cases) {
            // The suffixes give each kind its own key, so the three values of a case don't replace
            // one another.
            p.SetInt(c.key + "i", c.i);
            p.SetFloat(c.key + "f", c.f);
            p.SetString(c.key + "s", c.s);
            EXPECT_EQ(p.GetInt(c.key + "i"), c.i);
            EXPECT_EQ(p.GetFloat(c.key + "f"), c.f);
            EXPECT_EQ(p.GetString(c.key + "s"), c.s);
        }
    }
    Prefs reopened;
    ASSERT_TRUE(reopened.Open(dir));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The defaults 7, 7.0 and "none" match no stored value, so a lost entry cannot pass for a
        // saved one.
        EXPECT_EQ(reopened.GetInt(c.key + "i", 7), c.i);
        EXPECT_EQ(reopened.GetFloat(c.key + "f", 7.0f), c.f);
        EXPECT_EQ(reopened.GetString(c.key + "s", "none"), c.s);
    }
}

TEST_F(PrefsTest, KeysAreCaseSensitiveAndAnAbsentKeyYieldsTheDefaultWithoutWriting) {
    Prefs p;
    Warnings w;
    // The store was never opened; it takes writes in memory all the same.
    p.SetInt("Level", 4);
    EXPECT_EQ(p.GetInt("LEVEL", 1), 1);
    EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
    // Asked after the read above, so a default that had been stored by GetString would show up
    // here.
    EXPECT_FALSE(p.HasKey("missing"));
    EXPECT_FALSE(p.HasKey("LEVEL"));
    EXPECT_TRUE(p.HasKey("Level"));
    EXPECT_TRUE(w.lines.empty());
}

TEST_F(PrefsTest, AValueOfAnotherKindYieldsTheDefaultAndAWarning) {
    struct Case {
        const char* name;
        void (*store)(Prefs&);
        bool (*readsDefault)(Prefs&);
    };
    // Stored values and defaults differ: an int 5 silently converted to float would read 5, not
    // the default 9, and fail the case.
    const Case cases[] = {
        {"int read as string", [](Prefs& p) { p.SetInt("k", 5); },
         [](Prefs& p) { return p.GetString("k", "d") == "d"; }},
        {"int read as float", [](Prefs& p) { p.SetInt("k", 5); }, [](Prefs& p) { return p.GetFloat("k", 9) == 9; }},
        {"float read as int", [](Prefs& p) { p.SetFloat("k", 5); }, [](Prefs& p) { return p.GetInt("k", 9) == 9; }},
        {"string read as int", [](Prefs& p) { p.SetString("k", "5"); },
         [](Prefs& p) { return p.GetInt("k", 9) == 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs p;
        Warnings w;
        c.store(p);
        EXPECT_TRUE(c.readsDefault(p));
        EXPECT_TRUE(w.Any("\"k\"")) << "no warning naming the key";
    }
}

TEST_F(PrefsTest, ValuesWrittenByOtherToolsThatDoNotFitYieldTheDefault) {
    {
        // Opening once creates the prefs table that the raw SQL below inserts into.
        Prefs p;
        ASSERT_TRUE(p.Open(dir));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // 5000000000 is above the int limit of 2147483647 and 1e300 is above the float limit of about
    // 3.4e38; a blob and a NULL are neither text nor number.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('big', 5000000000), ('blob', x'00ff'), ('null', NULL),"
                           "('huge', 1e300)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs p;
    ASSERT_TRUE(p.Open(dir));
    // Created after Open, so the four lines counted below come from the four reads, one each.
    Warnings w;
    EXPECT_EQ(p.GetInt("big", 3), 3);
    EXPECT_EQ(p.GetString("blob", "d"), "d");
    EXPECT_EQ(p.GetInt("null", 4), 4);
    EXPECT_EQ(p.GetFloat("huge", 2.0f), 2.0f);
    EXPECT_EQ(w.lines.size(), 4u);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllRemoveEntries) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir));
    p.SetInt("a", 1);
    p.SetString("b", "x");
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(p.HasKey("b"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("b"));
    p.SetInt("c", 3);  // the store still takes writes afterwards
    // The first store is still open, so its deletions and its later write must be visible to
    // another connection without a close.
    Prefs reopened;
    ASSERT_TRUE(reopened.Open(dir));
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(reopened.GetInt("c"), 3);
}

TEST_F(PrefsTest, ATransactionCommitsAllItsWritesOrNone) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir));
    {
        Prefs::Transaction outer(p);
        p.SetInt("a", 1);
        {
            // The inner commit succeeds, but its write still belongs to the outer transaction,
            // which commits after it.
            Prefs::Transaction inner(p);
            p.SetInt("b", 2);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    {
        // Leaving the scope without Commit rolls back both writes: a stays 1 and c never appears.
        Prefs::Transaction abandoned(p);
        p.SetInt("a", 10);
        p.SetInt("c", 30);
    }
    {
        Prefs::Transaction outer(p);
        p.SetInt("b", 20);
        { Prefs::Transaction innerAbandoned(p); }
        // One abandoned inner transaction dooms the outer one, so Commit reports false and b keeps
        // 2 instead of 20.
        EXPECT_FALSE(outer.Commit());
    }
    Prefs reopened;
    ASSERT_TRUE(reopened.Open(dir));
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_EQ(reopened.GetInt("b"), 2);
    EXPECT_FALSE(reopened.HasKey("c"));
}

// The writer acknowledges each change on a pipe once its call has returned; whatever was
// acknowledged before the kill must read back from a fresh connection.
[[noreturn]] void RunWriter(const fs::path& dir, int ackFd, int start) {
    Log::SetStderr(false);
    Prefs p;
    if (!p.Open(dir)) _exit(3);
    for (int i = start; i < start + 1000000; ++i) {
        p.SetInt("n" + std::to_string(i), i);
        p.SetString("s" + std::to_string(i), "value " + std::to_string(i));
        {
            Prefs::Transaction pair(p);
            p.SetInt("pairA", i);
            p.SetInt("pairB", i);
            pair.Commit();
        }
        // Sent last, so an acknowledged i covers its number, its string and its pair. The ints are
        // small enough for a pipe to pass each one whole.
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
}

TEST_F(PrefsTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
    // The fixed seed repeats the same kill counts on each run; where in a write the kill lands
    // still depends on scheduling.
    std::mt19937 rng(12345);
    int next = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(dir, fds[1], next);
        }
        // The parent must drop its copy of the write end, or the draining read after the kill
        // would never see the end of the pipe and would hang.
        close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 60)(rng);
        int last = -1, ack = 0, received = 0;
        while (received < killAfter && read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack, ++received;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Acknowledgements sent before the kill may still sit in the pipe. Once the child is gone
        // they are drained, so that last is the final change the writer reported.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with " << status;
        while (read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
        close(fds[0]);
        ASSERT_GE(last, next);

        Warnings w;
        Prefs fresh;
        ASSERT_TRUE(fresh.Open(dir));
        EXPECT_TRUE(w.lines.empty()) << w.lines.front();
        // Starts from 0, so the writes of earlier rounds are checked again after each new kill.
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(fresh.GetInt("n" + std::to_string(i), -1), i);
            ASSERT_EQ(fresh.GetString("s" + std::to_string(i)), "value " + std::to_string(i));
        }
        // The two defaults differ, so a missing pair fails the comparison instead of matching.
        const int a = fresh.GetInt("pairA", -1);
        EXPECT_EQ(a, fresh.GetInt("pairB", -2)) << "a pair written in one transaction came apart";
        // The kill can land between a commit and its acknowledgement: with last = 41 the pair may
        // already hold 42, but never less than 41.
        EXPECT_GE(a, last);
        // The next writer starts at the first unacknowledged number and overwrites whatever the
        // killed one left there.
        next = last + 1;
    }
}

TEST_F(PrefsTest, ADamagedFileIsMovedAsideUntouchedAndTheGameStartsFromDefaults) {
    std::string junk(8192, '\0');
    // A repeatable pattern that begins 0, 138, so it lacks the header text of an SQLite file.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
    WriteBytes(File(), junk);

    Warnings w;
    Prefs p;
    EXPECT_TRUE(p.Open(dir));
    EXPECT_FALSE(p.InMemory());
    EXPECT_TRUE(w.Any("damaged")) << "no warning about the damaged file";
    EXPECT_EQ(p.GetInt("LEVEL", 1), 1);
    p.SetInt("LEVEL", 2);

    std::vector<fs::path> moved;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) moved.push_back(e.path());
    // Exactly one file moved aside, with its bytes unchanged; the reopen below then shows that a
    // new file took its place and keeps writes.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), junk);
    EXPECT_TRUE(w.Any(moved[0].string())) << "the warning does not say where the file went";

    Prefs reopened;
    ASSERT_TRUE(reopened.Open(dir));
    EXPECT_EQ(reopened.GetInt("LEVEL", 1), 2);
}

TEST_F(PrefsTest, ADatabaseWithCorruptPagesIsDetectedBeforeAnythingIsWritten) {
    {
        Prefs p;
        ASSERT_TRUE(p.Open(dir));
        // 2000 values of 100 bytes fill many pages, so there is plenty of file behind the header
        // to damage.
        for (int i = 0; i < 2000; ++i) p.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(File());
    ASSERT_GT(bytes.size(), 40000u);
    // Overwrites bytes 8192 to 20479, inside the size checked above. The header stays intact, so
    // the file still looks like a database and only a check of its pages finds the damage.
    for (size_t i = 8192; i < 8192 + 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 31);
    WriteBytes(File(), bytes);

    Warnings w;
    Prefs p;
    p.Open(dir);
    EXPECT_TRUE(w.Any("damaged")) << (w.lines.empty() ? "no warning" : w.lines.front());
    EXPECT_EQ(p.GetString("key5", "default"), "default");
    bool kept = false;
    // Looks at each file's bytes, not its name, so it holds wherever the damaged copy was put.
    for (const auto& e : fs::directory_iterator(dir)) kept = kept || ReadBytes(e.path()) == bytes;
    EXPECT_TRUE(kept) << "the damaged bytes are gone";
}

TEST_F(PrefsTest, AFolderThatCannotBeCreatedKeepsTheGameRunningInMemory) {
    // A folder cannot be made below a plain file, even by root, so this needs no permission bits.
    WriteBytes(dir / "plainfile", "not a folder");
    Warnings w;
    Prefs p;
    EXPECT_FALSE(p.Open(dir / "plainfile" / "save"));
    EXPECT_TRUE(p.InMemory());
    EXPECT_TRUE(w.Any("save folder"));
    EXPECT_EQ(p.GetInt("LEVEL", 1), 1);
    p.SetInt("LEVEL", 3);
    EXPECT_EQ(p.GetInt("LEVEL", 1), 3);
    EXPECT_EQ(ReadBytes(dir / "plainfile"), "not a folder");
}

// Root ignores permission bits, so the check runs in a child that drops to an ordinary user.
// Exit codes: 0 as expected, 1 the file was taken for writing, 2 no warning, 3 the saved value
// was not read, 4 a change made in memory did not read back.
[[noreturn]] void OpenReadOnlyAsUser(const fs::path& dir) {
    Log::SetStderr(false);
    // The group goes first, because after setuid the process may no longer change it. Code 5 means
    // that dropping to the other user failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
    Warnings w;
    Prefs p;
    // Open reports false and the store counts as in memory even though the save was read; ReadFrom
    // names the file the values came from.
    if (p.Open(dir) || !p.InMemory() || p.ReadFrom() != dir / std::string(Prefs::kFileName)) _exit(1);
    if (!w.Any("the saved progress is read from it, but nothing is written to it")) _exit(2);
    if (p.GetInt("LEVEL", 1) != 17 || p.GetString("name") != "saved") _exit(3);
    p.SetInt("LEVEL", 18);
    _exit(p.GetInt("LEVEL", 1) == 18 ? 0 : 4);
}

// Keyed by name, so two snapshots compare equal whatever order the folder lists its files in, and
// a stray extra file makes them differ.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadBytes(e.path());
    return files;
}

// A save whose last writes are still in the write-ahead log, as a run killed in mid-play
// leaves it: the files are copied while the writer's connection is open.
void WriteKilledRunSave(const fs::path& dir) {
    const fs::path live = dir.string() + "-live";
    fs::create_directories(live);
    {
        // Creates the database and its table, then closes, so the writes that follow are the only
        // ones left in the log.
        Prefs p;
        ASSERT_TRUE(p.Open(live));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((live / std::string(Prefs::kFileName)).c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off and the connection kept open, the two rows stay in the log
    // and are not moved into the main file before the copy.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA wal_autocheckpoint=0;"
                           "INSERT OR REPLACE INTO prefs VALUES ('LEVEL', 17), ('name', 'saved');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(live)) fs::copy_file(e.path(), dir / e.path().filename());
    sqlite3_close(db);
    fs::remove_all(live);
    // Without the log in the copy, the killed-run case would not test what it claims to.
    ASSERT_TRUE(fs::exists(dir / "prefs.db-wal"));
}

TEST_F(PrefsTest, ASaveThatCannotBeWrittenIsReadAndLeftExactlyAsItWas) {
    constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Folders need the execute bit for their files to be reached, so a locked folder keeps it and
    // loses only writing.
    constexpr auto kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Case {
        const char* name;
        bool killedRun;   // the last writes are still in the write-ahead log
        bool fileLocked;  // the files deny writing
        bool folderLocked;
    } cases[] = {
        {"file and folder read-only", false, true, true},
        {"folder read-only", false, false, true},
        {"file read-only", false, true, false},
        {"a killed run's log in a read-only folder", true, true, true},
    };
    fs::permissions(dir, kReadOnly | kExec, fs::perm_options::add);  // the ordinary user reaches the saves
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path save = dir / c.name;
        if (c.killedRun) {
            WriteKilledRunSave(save);
        } else {
            Prefs p;
            ASSERT_TRUE(p.Open(save));
            p.SetInt("LEVEL", 17);
            p.SetString("name", "saved");
        }
        // Taken before the locks and before the child runs, so it is the exact state the save must
        // still have afterwards.
        const auto before = FolderBytes(save);
        if (c.fileLocked) {
            for (const auto& e : fs::directory_iterator(save)) fs::permissions(e.path(), kReadOnly);
        }
        if (c.folderLocked) fs::permissions(save, kReadOnly | kExec);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) OpenReadOnlyAsUser(save);
        int status = 0;
        waitpid(child, &status, 0);
        // Tells a child that crashed from one that ended with a code; the code then says which
        // step failed.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(FolderBytes(save), before) << "a file was changed, added or removed";

        // Write access has to come back before the check below, which needs Open to succeed on the
        // real file.
        fs::permissions(save, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& e : fs::directory_iterator(save))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        Prefs p;
        ASSERT_TRUE(p.Open(save));
        // The child set 18 in its own memory; 17 here shows that it stayed there.
        EXPECT_EQ(p.GetInt("LEVEL", 1), 17) << "the change made in memory reached the file";
    }
}

TEST_F(PrefsTest, AnUnwritableFolderWithoutASaveStartsFromDefaults) {
    // Replaces all permission bits, leaving nobody the write bit.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetStderr(false);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
        Warnings w;
        Prefs p;
        // With no save to read, ReadFrom must be empty, unlike for a save that is readable but
        // locked.
        if (p.Open(dir) || !p.InMemory() || !p.ReadFrom().empty()) _exit(1);
        if (!w.Any("kept in memory only")) _exit(2);
        _exit(p.GetInt("LEVEL", 1) == 1 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The failed open must not leave even an empty database behind.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrefsTest, CloseReturnsToAnEmptyStoreInMemory) {
    Prefs p;
    ASSERT_TRUE(p.Open(dir));
    p.SetInt("LEVEL", 5);
    p.Close();
    EXPECT_TRUE(p.InMemory());
    EXPECT_EQ(p.GetInt("LEVEL", 1), 1);
    // Goes to memory only. The reopen drops this 8 and reads the 5 that was saved before Close.
    p.SetInt("LEVEL", 8);
    ASSERT_TRUE(p.Open(dir));
    EXPECT_EQ(p.GetInt("LEVEL", 1), 5);
}

TEST(PrefsInstance, IsFreshAfterASingletonReset) {
    Prefs::Instance().SetInt("LEVEL", 12);
    EXPECT_EQ(Prefs::Instance().GetInt("LEVEL", 1), 12);
    // The reset discards the instance, so Instance() is called again afterwards instead of keeping
    // a reference to the old one.
    Singletons::ResetAll();
    EXPECT_EQ(Prefs::Instance().GetInt("LEVEL", 1), 1);
    EXPECT_TRUE(Prefs::Instance().InMemory());
}

TEST_F(PrefsTest, TheDefaultFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const fs::path chosen = Prefs::DefaultDir();
    // Restored before the checks, so that a failure cannot leak the temporary folder into later
    // tests. A variable that was absent is unset, not left empty.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    // The temporary path may run through symlinks, so both sides are resolved before they are
    // compared.
    EXPECT_EQ(fs::weakly_canonical(chosen), fs::weakly_canonical(dir / "flingfist"));
    EXPECT_TRUE(fs::is_directory(dir / "flingfist"));
}

}  // namespace
}  // namespace engine
