/*
 * Finds, reads, decodes and caches content files under one root. A load normalises the path,
 * resolves it to an existing file, looks in the cache under type and file, and only on a miss
 * reads the bytes and decodes them. Root and cache share one store, which is built on first use
 * and dropped through Singletons, so the next call starts again from the default root. Nothing
 * here is locked, so calls must stay on one thread.
 */
#include "engine/assets/assets.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/assets/asset_path.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// The type is part of the key, so one file decoded as two types gives two entries and the cast
// back from the erased pointer matches what was stored.
struct Store {
    std::filesystem::path root = Assets::DefaultRoot();
    // (asset type, resolved file) -> decoded asset
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
};

std::unique_ptr<Store>& Slot() {
    static auto& store = *new std::unique_ptr<Store>;  // never destroyed: see Singletons
    return store;
}

Store& S() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<Store>();
        // Only the store is destroyed here; the slot that held it stays, so S() can build a new
        // one afterwards.
        Singletons::Register([] { Slot().reset(); });
    }
    return *slot;
}

std::optional<std::string> SafeName(std::string_view file) {
    auto name = asset_path::Normalize(file);
    if (!name) Log::Error("Assets: refused resource path '" + std::string(file) + "' (outside the content root)");
    return name;
}

bool IsRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::filesystem::path Assets::DefaultRoot() { return std::filesystem::path(FF_SOURCE_DIR) / "content"; }

void Assets::SetRoot(std::filesystem::path root) {
    Store& s = S();
    s.root = std::move(root);
    // Cache keys are relative to the root, so entries from the old root would answer for files of
    // the new one.
    s.cache.clear();
}

const std::filesystem::path& Assets::Root() { return S().root; }

std::optional<std::vector<uint8_t>> Assets::ReadBytes(std::string_view file) {
    auto name = SafeName(file);
    if (!name) return std::nullopt;
    std::filesystem::path full = Root() / *name;
    if (!IsRegularFile(full)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("Assets: cannot read " + *name);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Assets::ReadText(std::string_view file) {
    auto bytes = ReadBytes(file);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // Some editors save a byte-order mark; it is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

bool Assets::FileExists(std::string_view file) {
    // Calls Normalize directly, so a refused path reads as absent without the log line SafeName
    // writes.
    auto name = asset_path::Normalize(file);
    return name && IsRegularFile(Root() / *name);
}

std::vector<std::string> Assets::ListFiles(std::string_view folder, std::string_view extension) {
    std::vector<std::string> out;
    auto name = SafeName(folder);
    if (!name) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Root() / *name, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string file = entry.path().filename().string();
        if (asset_path::Extension(file) == extension) out.push_back(*name + "/" + file);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> Assets::Resolve(std::string_view path, std::span<const std::string_view> extensions,
                                           bool anyExtension) {
    auto name = SafeName(path);
    if (!name) return std::nullopt;
    std::string_view ext = asset_path::Extension(*name);
    // Unless any extension is accepted, an unlisted one counts as part of the name: with
    // {".json"}, "Boss.v2" is looked up as "Boss.v2.json".
    bool named = !ext.empty() &&
                 (anyExtension || std::find(extensions.begin(), extensions.end(), ext) != extensions.end());
    if (named && FileExists(*name)) return name;
    for (std::string_view e : extensions) {
        std::string file = *name + std::string(e);
        if (FileExists(file)) return file;
    }
    return std::nullopt;
}

std::shared_ptr<const void> Assets::LoadErased(std::type_index type, std::string_view path,
                                               std::span<const std::string_view> extensions, bool anyExtension,
                                               const Decoder& decode) {
    auto file = Resolve(path, extensions, anyExtension);
    if (!file) return nullptr;
    // Built from the resolved file, so "Player" and "Player.json" share one entry.
    auto key = std::make_pair(type, *file);
    if (auto it = S().cache.find(key); it != S().cache.end()) return it->second;
    auto bytes = ReadBytes(*file);
    if (!bytes) return nullptr;
    // Decoding may load other assets (nested templates), so the cache is looked up again after.
    std::shared_ptr<const void> asset = decode(*bytes, *file);
    // A null result is not stored, so a file that failed to decode is tried again on the next
    // load.
    if (asset) S().cache[key] = asset;
    return asset;
}

// Callers that still hold a shared pointer keep their asset; a later load decodes a new copy.
void Assets::ClearCache() { S().cache.clear(); }

size_t Assets::CachedCount() { return S().cache.size(); }

std::vector<std::shared_ptr<const void>> Assets::CachedErased(std::type_index type) {
    std::vector<std::shared_ptr<const void>> found;
    for (const auto& [key, asset] : S().cache) {
        // The map sorts by type and then by file, which gives the file-name order.
        if (key.first == type) found.push_back(asset);
    }
    return found;
}

}  // namespace engine
