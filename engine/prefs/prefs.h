// prefs: the persistent key-value store (32-bit ints, 32-bit floats, UTF-8 strings) in one
// SQLite file, every change committed at once, so progress survives a kill at any moment.
// Depends on core (log, singletons) and SQLite. Never throws, never batches writes on its own,
// and never overwrites or deletes a save file it could not read (a damaged one is moved aside).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class PrefsConnection;

// Main thread only. A store starts in memory; Open binds it to a save folder. When the save
// file cannot be used the store logs a warning and keeps running in memory from defaults.
class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.db";

    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The process-wide store, created in memory on first use; Singletons::ResetAll destroys it.
    static Prefs& Instance();

    // The user's data folder for this game (per-user, per-platform); empty when none is known.
    static std::filesystem::path DefaultDir();

    // Closes the current medium, then opens or creates <dir>/prefs.db; true when changes are
    // saved to it. On failure logs a warning, stays in memory and returns false: starting from
    // a copy of the file when it can be read but not written (ReadFrom names it), else empty.
    bool Open(const std::filesystem::path& dir);
    // Closes the file; the store goes on in memory, empty.
    void Close();
    bool InMemory() const { return file_.empty(); }
    // The save file in use; empty in memory.
    const std::filesystem::path& FilePath() const { return file_; }
    // The save file copied into memory because it could not be written; empty otherwise.
    const std::filesystem::path& ReadFrom() const { return readFrom_; }

    // Absent key: the default. A value of another kind, or a failed read: the default and a
    // logged warning.
    int GetInt(std::string_view key, int def = 0);
    float GetFloat(std::string_view key, float def = 0.0f);
    std::string GetString(std::string_view key, std::string_view def = {});
    bool HasKey(std::string_view key);

    // Each is one committed write (unless inside a Transaction). A failed write is logged.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Groups several writes into one commit, for values that must change together. Nested
    // transactions join the outermost. Not committed by the time it goes: rolled back.
    class Transaction {
    public:
        explicit Transaction(Prefs& prefs);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();

    private:
        Prefs& prefs_;
        bool done_ = false;
    };

private:
    struct Stored;

    Stored Read(std::string_view key);
    void Write(sqlite3_stmt* stmt, std::string_view key);
    bool EndTransaction(bool commit);
    void OpenInMemory();
    void AfterCommit();
    std::string Where() const;

    std::unique_ptr<PrefsConnection> conn_;
    std::filesystem::path file_;
    std::filesystem::path readFrom_;
    int txDepth_ = 0;
    bool txFailed_ = false;
};

}  // namespace engine
