/*
 * Stores typed values by key through prepared SQLite statements that belong to one connection,
 * either to a file or to memory. Getters go through Read and fall back to the caller's default;
 * setters bind the shared statement and go through Write. Outside a transaction each successful
 * write is its own commit, while inside one the depth counter and failure flag decide at the
 * outermost end between commit and rollback. After a commit to a file, AfterCommit lets the host
 * carry the file further. The connection pointer can be null if even the memory store could not be
 * made, so the code checks it before use.
 */
#include "engine/prefs/prefs.h"

#include <SDL_filesystem.h>
#include <SDL_error.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/platform/host.h"
#include "engine/prefs/prefs_connection.h"

namespace engine {
namespace fs = std::filesystem;

// What a key holds. present is false for an absent key and for a read that failed.
struct Prefs::Stored {
    // Only the member that matches type is filled in; the others keep their defaults, so type has
    // to be checked before a value is used.
    bool present = false;
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string s;
};

namespace {

std::unique_ptr<Prefs>& InstanceSlot() {
    static auto& instance = *new std::unique_ptr<Prefs>;  // never destroyed: see Singletons
    return instance;
}

// Leaves a shared statement ready for its next use on every path out of a call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        // The reset comes first because a statement that is still running cannot take new bindings
        // on its next use. Clearing then drops the pointers to the caller's text, which was bound
        // without a copy.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

void BindKey(sqlite3_stmt* s, std::string_view key) {
    // A null pointer would bind SQL NULL; the empty key is a key like any other.
    sqlite3_bind_text(s, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The words are chosen to fit WarnKind's sentence: "holds a string, not an int".
const char* KindName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an int";
        case SQLITE_FLOAT: return "a float";
        case SQLITE_TEXT: return "a string";
        case SQLITE_BLOB: return "binary data";
        default: return "no value";
    }
}

void WarnKind(std::string_view key, int storedType, const char* asked) {
    Log::Warning("prefs: " + Quoted(key) + " holds " + KindName(storedType) + ", not " + asked +
                 "; using the default");
}

}  // namespace

Prefs::Prefs() { OpenInMemory(); }

// Defined here rather than in the header because unique_ptr needs the complete PrefsConnection
// type to delete it.
Prefs::~Prefs() = default;

Prefs& Prefs::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<Prefs>();
        // The reset only empties the slot, so a later call to Instance builds a fresh in-memory
        // store and registers its reset again.
        Singletons::Register([] { InstanceSlot().reset(); });
    }
    return *slot;
}

fs::path Prefs::DefaultDir() {
    // SDL knows each platform's per-user data folder ($XDG_DATA_HOME or ~/.local/share on
    // Linux, the app's internal storage on Android, AppData on Windows) and creates it.
    char* path = SDL_GetPrefPath("", "flingfist");
    if (!path) {
        Log::Warning(std::string("prefs: no user data folder is known (") + SDL_GetError() + ")");
        // Open takes an empty path to mean there is no save folder and stays in memory.
        return {};
    }
    fs::path dir(path);
    SDL_free(path);
    return dir;
}

void Prefs::OpenInMemory() {
    auto result = PrefsConnection::OpenMemory();
    if (!result.connection) Log::Error("prefs: cannot create the in-memory store: " + result.error);
    conn_ = std::move(result.connection);
    file_.clear();
    readFrom_.clear();
    // Forgetting the open transactions matters when Transaction objects outlive the old
    // connection: EndTransaction finds depth 0 and does nothing to the new one.
    txDepth_ = 0;
    txFailed_ = false;
}

void Prefs::Close() {
    conn_.reset();
    OpenInMemory();
}

// Tries the file itself, then a new file once a damaged one is out of the way, then a copy of an
// unwritable file in memory. Close has already put an empty memory store in place, so each early
// return leaves a working store behind.
bool Prefs::Open(const fs::path& dir) {
    Close();
    const std::string memoryOnly = "; starting from defaults, progress is kept in memory only";
    if (dir.empty()) {
        Log::Warning("prefs: no save folder" + memoryOnly);
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Warning("prefs: cannot create the save folder " + dir.string() + " (" + ec.message() + ")" +
                     memoryOnly);
        return false;
    }
    const fs::path file = dir / kFileName;
    auto result = PrefsConnection::OpenFile(file);
    if (!result.connection && result.damaged) {
        const fs::path moved = MoveDamagedAside(file);
        if (moved.empty()) {
            Log::Warning("prefs: save file " + file.string() + " is damaged (" + result.error +
                         ") and could not be moved aside; it is left untouched" + memoryOnly);
            return false;
        }
        Log::Warning("prefs: save file " + file.string() + " is damaged (" + result.error + "); moved it to " +
                     moved.string() + " and starting from defaults in a new file");
        // This second result runs through the same checks below, so a new file that cannot be
        // created still ends in the memory store.
        result = PrefsConnection::OpenFile(file);
    }
    // A damaged file is excluded because its contents cannot be relied on, and a missing one has
    // nothing to copy.
    if (!result.connection && !result.damaged && fs::exists(file, ec)) {
        // A file that can be read but not written still holds the player's progress.
        auto copy = PrefsConnection::CopyIntoMemory(file);
        if (copy.connection) {
            Log::Warning("prefs: cannot write save file " + file.string() + " (" + result.error +
                         "); the saved progress is read from it, but nothing is written to it and this "
                         "run's progress is kept in memory only");
            conn_ = std::move(copy.connection);
            // file_ stays empty, so InMemory() is true and commits are not handed to the host,
            // although the store begins with the saved values.
            readFrom_ = file;
            return false;
        }
        result.error += "; reading it: " + copy.error;
    }
    if (!result.connection) {
        Log::Warning("prefs: cannot use save file " + file.string() + " (" + result.error +
                     "); it is left untouched" + memoryOnly);
        return false;
    }
    conn_ = std::move(result.connection);
    // Has to be set before AfterCommit, which does nothing while file_ is empty.
    file_ = file;
    AfterCommit();  // a new file, or a damaged one moved aside, reaches the store too
    return true;
}

// A browser keeps the folder in memory: the committed file goes on to the page's store.
void Prefs::AfterCommit() {
    if (!InMemory()) host::PersistChanges();
}

std::string Prefs::Where() const { return InMemory() ? std::string("memory") : file_.string(); }

Prefs::Stored Prefs::Read(std::string_view key) {
    Stored out;
    if (!conn_) return out;
    sqlite3_stmt* s = conn_->get;
    StatementUse use(s);
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    // No row means the key is absent, an ordinary case that is not logged.
    if (rc == SQLITE_DONE) return out;
    if (rc != SQLITE_ROW) {
        Log::Warning("prefs: cannot read " + Quoted(key) + " from " + Where() + " (" + conn_->LastError() +
                     "); using the default");
        return out;
    }
    out.present = true;
    // The type is asked for before any value, because SQLite's column functions may convert the
    // value and its type is undefined after that.
    out.type = sqlite3_column_type(s, 0);
    if (out.type == SQLITE_INTEGER) out.i = sqlite3_column_int64(s, 0);
    if (out.type == SQLITE_FLOAT) out.f = sqlite3_column_double(s, 0);
    if (out.type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The text is fetched before its length, the order SQLite requires for a matching byte
        // count. Passing the length keeps any zero bytes inside the string.
        out.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    return out;
}

int Prefs::GetInt(std::string_view key, int def) {
    const Stored v = Read(key);
    if (!v.present) return def;
    // SQLite integers are 64-bit. A stored 3000000000 is above INT_MAX (2147483647), so the
    // default is returned instead of a truncated number.
    if (v.type == SQLITE_INTEGER && v.i >= INT_MIN && v.i <= INT_MAX) return static_cast<int>(v.i);
    if (v.type == SQLITE_INTEGER)
        Log::Warning("prefs: " + Quoted(key) + " holds an integer out of the int range; using the default");
    else
        WarnKind(key, v.type, "an int");
    return def;
}

// Kinds are not converted: a key written by SetInt gives the default and a warning here. Infinity
// is let through on purpose by the isfinite test.
float Prefs::GetFloat(std::string_view key, float def) {
    const Stored v = Read(key);
    if (!v.present) return def;
    // Only a float's own range reads back; a larger double would turn into infinity.
    if (v.type == SQLITE_FLOAT && (!std::isfinite(v.f) || std::fabs(v.f) <= 3.4028234663852886e38))
        return static_cast<float>(v.f);
    WarnKind(key, v.type, "a float");
    return def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    // Not const, unlike in the other getters, so that the string can be moved out.
    Stored v = Read(key);
    if (!v.present) return std::string(def);
    if (v.type == SQLITE_TEXT) return std::move(v.s);
    WarnKind(key, v.type, "a string");
    return std::string(def);
}

// True for a value of whatever kind, so GetInt may still return its default for a key that exists.
// A failed read counts as absent.
bool Prefs::HasKey(std::string_view key) {
    if (!conn_) return false;
    sqlite3_stmt* s = conn_->has;
    StatementUse use(s);
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Warning("prefs: cannot read " + Quoted(key) + " from " + Where() + " (" + conn_->LastError() + ")");
    return rc == SQLITE_ROW;
}

// Runs a statement the caller has already bound, and whose StatementUse is still alive. Outside a
// transaction SQLite commits on its own as the step completes, so the host is told here; inside
// one, EndTransaction tells it once for the whole group.
void Prefs::Write(sqlite3_stmt* s, std::string_view key) {
    if (sqlite3_step(s) == SQLITE_DONE) {
        if (txDepth_ == 0) AfterCommit();
        return;
    }
    Log::Warning("prefs: cannot save " + Quoted(key) + " to " + Where() + " (" + conn_->LastError() +
                 "); the change is lost");
    // One lost write condemns the whole group, so values meant to change together are not saved in
    // part.
    if (txDepth_ > 0) txFailed_ = true;
}

void Prefs::SetInt(std::string_view key, int value) {
    if (!conn_) return;
    // Declared before the binds so that it cleans up after Write, on return.
    StatementUse use(conn_->set);
    BindKey(conn_->set, key);
    sqlite3_bind_int(conn_->set, 2, value);
    Write(conn_->set, key);
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (!conn_) return;
    StatementUse use(conn_->set);
    BindKey(conn_->set, key);
    // Every finite float is exactly representable as a double, so GetFloat gets back the same
    // value that was stored.
    sqlite3_bind_double(conn_->set, 2, static_cast<double>(value));
    Write(conn_->set, key);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (!conn_) return;
    StatementUse use(conn_->set);
    BindKey(conn_->set, key);
    // As with the key, an empty view may have a null data pointer, which would store NULL instead
    // of an empty string.
    sqlite3_bind_text(conn_->set, 2, value.empty() ? "" : value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    Write(conn_->set, key);
}

void Prefs::DeleteKey(std::string_view key) {
    if (!conn_) return;
    StatementUse use(conn_->erase);
    BindKey(conn_->erase, key);
    // Deleting an absent key also completes normally, so it succeeds without a warning.
    Write(conn_->erase, key);
}

void Prefs::DeleteAll() {
    if (!conn_) return;
    StatementUse use(conn_->eraseAll);
    // The "*" is not a key; it only names the target in Write's warning.
    Write(conn_->eraseAll, "*");
}

Prefs::Transaction::Transaction(Prefs& prefs) : prefs_(prefs) {
    // The depth is raised before the connection check so that it always matches the decrement in
    // EndTransaction. Only the outermost transaction issues the begin.
    if (prefs_.txDepth_++ > 0 || !prefs_.conn_) return;
    StatementUse use(prefs_.conn_->begin);
    if (sqlite3_step(prefs_.conn_->begin) != SQLITE_DONE) {
        Log::Warning("prefs: cannot start a transaction on " + prefs_.Where() + " (" + prefs_.conn_->LastError() +
                     ")");
        prefs_.txFailed_ = true;
    }
}

Prefs::Transaction::~Transaction() {
    if (!done_) prefs_.EndTransaction(false);
}

bool Prefs::Transaction::Commit() {
    // A second Commit must not lower the depth again, since that would end an enclosing
    // transaction. done_ keeps the destructor from doing so too.
    if (done_) return false;
    done_ = true;
    return prefs_.EndTransaction(true);
}

// Inner transactions only count down and pass on failure. If an inner one is dropped uncommitted,
// depth goes from 2 to 1 with txFailed_ set, and the outer Commit then rolls everything back and
// returns false. An inner Commit that returns true therefore means only that nothing has failed so
// far.
bool Prefs::EndTransaction(bool commit) {
    if (txDepth_ == 0) return false;  // the store was closed meanwhile, which rolled it back
    if (!commit) txFailed_ = true;
    if (--txDepth_ > 0) return !txFailed_;
    const bool failed = txFailed_;
    // Cleared before the outcome is known, so that the next transaction starts without this one's
    // failure.
    txFailed_ = false;
    if (!conn_) return false;
    if (!failed) {
        // The inner scope resets the commit statement before the rollback below runs, which is
        // also where a failed commit ends up.
        StatementUse use(conn_->commit);
        if (sqlite3_step(conn_->commit) == SQLITE_DONE) {
            AfterCommit();
            return true;
        }
        Log::Warning("prefs: cannot commit to " + Where() + " (" + conn_->LastError() + "); the changes are lost");
    }
    StatementUse use(conn_->rollback);
    sqlite3_step(conn_->rollback);  // fails harmlessly when SQLite already rolled back
    return false;
}

}  // namespace engine
