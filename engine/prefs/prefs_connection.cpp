#include "engine/prefs/prefs_connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int FirstRowText(void* out, int columns, char** values, char**) {
    auto* text = static_cast<std::string*>(out);
    if (text->empty() && columns > 0 && values[0]) *text = values[0];
    return 0;
}

// Runs SQL whose first result cell (if any) goes to *firstCell.
int Exec(sqlite3* db, const char* sql, std::string* firstCell = nullptr) {
    return sqlite3_exec(db, sql, firstCell ? FirstRowText : nullptr, firstCell, nullptr);
}

std::string Stamp() {
    std::time_t now = Time::calendarNow();
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

fs::path FreeName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + Stamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

PrefsConnection::~PrefsConnection() {
    for (sqlite3_stmt* s : {get, set, has, erase, eraseAll, begin, commit, rollback}) sqlite3_finalize(s);
    sqlite3_close(db);
}

std::string PrefsConnection::LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

int PrefsConnection::Prepare() {
    struct Entry {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Entry entries[] = {
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&set, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&erase, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll, "DELETE FROM prefs"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const Entry& e : entries) {
        if (int rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

PrefsConnection::OpenResult PrefsConnection::OpenFile(const fs::path& file) {
    std::unique_ptr<PrefsConnection> c(new PrefsConnection);
    auto fail = [&c](int rc, std::string why = {}) {
        OpenResult r;
        r.error = why.empty() ? c->LastError() : std::move(why);
        r.damaged = IsDamage(rc);
        return r;
    };
    int rc = sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // SQLite quietly falls back to read-only when the file denies writing.
    if (sqlite3_db_readonly(c->db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(c->db, 2000);
    // Checked before anything is written, so a damaged file is left exactly as it was.
    std::string check;
    if (rc = Exec(c->db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
    // WAL with full sync: a commit is on disk before the call returns, and a kill mid-write
    // leaves the last committed state. Where WAL is unavailable SQLite keeps its rollback
    // journal, which gives the same guarantee.
    if (rc = Exec(c->db, "PRAGMA journal_mode=WAL"); rc != SQLITE_OK) return fail(rc);
    if (rc = Exec(c->db, "PRAGMA synchronous=FULL"); rc != SQLITE_OK) return fail(rc);
    // Writing the schema version proves the file and its folder take writes before any play.
    rc = Exec(c->db,
              "BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
              "PRAGMA user_version = 1;"
              "COMMIT;");
    if (rc != SQLITE_OK) return fail(rc);
    if (rc = c->Prepare(); rc != SQLITE_OK) return fail(rc);
    OpenResult ok;
    ok.connection = std::move(c);
    return ok;
}

PrefsConnection::OpenResult PrefsConnection::OpenMemory() {
    std::unique_ptr<PrefsConnection> c(new PrefsConnection);
    OpenResult r;
    int rc = sqlite3_open_v2(":memory:", &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = Exec(c->db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc == SQLITE_OK) rc = c->Prepare();
    if (rc != SQLITE_OK) {
        r.error = c->LastError();
        return r;
    }
    r.connection = std::move(c);
    return r;
}

namespace {

// A file: URI for path; '%', '?' and '#' would otherwise be read as URI syntax.
std::string FileUri(const fs::path& path, const char* query) {
    std::string uri = "file:";
    for (char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

}  // namespace

PrefsConnection::OpenResult PrefsConnection::CopyIntoMemory(const fs::path& file) {
    OpenResult r;
    auto source = std::unique_ptr<PrefsConnection>(new PrefsConnection);
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    // A write-ahead log left by a run that was killed is read with the file. Without its
    // shared-memory index, and no way to make one, SQLite cannot read a log; the file is then
    // read alone as it stands (a cleanly closed save has no log).
    int rc = sqlite3_open_v2(FileUri(file, "mode=ro").c_str(), &source->db, flags, nullptr);
    std::string check;
    if (rc == SQLITE_OK) rc = Exec(source->db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK && !IsDamage(rc)) {
        sqlite3_close(source->db);
        source->db = nullptr;
        rc = sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), &source->db, flags, nullptr);
        if (rc == SQLITE_OK) rc = Exec(source->db, "PRAGMA quick_check", &check);
    }
    if (rc == SQLITE_OK && check != "ok") {
        r.error = "integrity check: " + check;
        r.damaged = true;
        return r;
    }
    if (rc != SQLITE_OK) {
        r.error = source->LastError();
        r.damaged = IsDamage(rc);
        return r;
    }
    auto copy = std::unique_ptr<PrefsConnection>(new PrefsConnection);
    rc = sqlite3_open_v2(":memory:", &copy->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy->db, "main", source->db, "main");
        if (!backup) {
            rc = sqlite3_errcode(copy->db);
        } else {
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        }
    }
    // A file made by an older build may lack the table; the copy is the game's store either way.
    if (rc == SQLITE_OK)
        rc = Exec(copy->db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc == SQLITE_OK) rc = copy->Prepare();
    if (rc != SQLITE_OK) {
        r.error = copy->LastError();
        r.damaged = IsDamage(rc);
        return r;
    }
    r.connection = std::move(copy);
    return r;
}

fs::path MoveDamagedAside(const fs::path& file) {
    const fs::path target = FreeName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return {};
    // The journals belong to the damaged file: left behind, SQLite would replay them into the
    // fresh one.
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const fs::path journal = file.string() + suffix;
        if (!fs::exists(journal, ec)) continue;
        fs::rename(journal, target.string() + suffix, ec);
        if (ec) return {};
    }
    return target;
}

}  // namespace engine
