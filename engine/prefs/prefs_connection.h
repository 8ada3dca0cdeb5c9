// prefs internals: one open SQLite database holding the store's table, with its prepared
// statements. Only engine/prefs uses it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsConnection {
public:
    struct OpenResult {
        std::unique_ptr<PrefsConnection> connection;  // null on failure
        std::string error;                            // why it failed, for the log
        bool damaged = false;                         // not a database, or a corrupt one
    };

    // Opens or creates the file with write-ahead logging and full sync, checks it, and
    // proves it writable. The file is never truncated or rewritten here.
    static OpenResult OpenFile(const std::filesystem::path& file);
    static OpenResult OpenMemory();
    // Reads the file without writing anything beside it (for a file or folder that denies
    // writes), checks it and copies it into a new in-memory database.
    static OpenResult CopyIntoMemory(const std::filesystem::path& file);

    ~PrefsConnection();
    PrefsConnection(const PrefsConnection&) = delete;
    PrefsConnection& operator=(const PrefsConnection&) = delete;

    std::string LastError() const;

    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;       // ?1 key -> value
    sqlite3_stmt* set = nullptr;       // ?1 key, ?2 value
    sqlite3_stmt* has = nullptr;       // ?1 key -> 1
    sqlite3_stmt* erase = nullptr;     // ?1 key
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

private:
    PrefsConnection() = default;
    int Prepare();
};

// Renames a damaged save file (and its journal files) to "<file>.damaged-<time>" so that a
// fresh file can take its place. Returns the new path, or empty when it could not be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file);

}  // namespace engine
