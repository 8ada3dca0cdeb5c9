// assets: the one way content is read. Resources are named by paths relative to the content
// root ("Prefab/Role/Player"), decoded by their asset type and cached by path.
// Depends on core (log, singletons). Never writes files, never reads outside the root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// An asset type T supplies:
//   static constexpr std::string_view kKind;                       // "template", for messages
//   static constexpr std::array<std::string_view, N> kExtensions;  // tried in order: {".json"}
//   static std::shared_ptr<T> Decode(std::span<const uint8_t> bytes, const std::string& file);
//     (file is the resolved file, "Prefab/Role/Player.json"; logs and returns null when bad)
// and optionally `static constexpr bool kAnyExtension = true;` to accept any file named with its
// extension ("Gestures/Circle.json" as text).
template <class T>
concept AssetType = requires(std::span<const uint8_t> bytes, const std::string& file) {
    { T::kKind } -> std::convertible_to<std::string_view>;
    T::kExtensions;
    { T::Decode(bytes, file) } -> std::convertible_to<std::shared_ptr<T>>;
};

// Main thread only. The root and the cache are process-wide; Singletons::ResetAll restores the
// default root and empties the cache.
class Assets {
public:
    // FF_SOURCE_DIR "/content" (the repository's content folder).
    static std::filesystem::path DefaultRoot();
    static void SetRoot(std::filesystem::path root);  // also empties the cache
    static const std::filesystem::path& Root();

    // Raw file access by file name relative to the root, with its extension. A missing file
    // reads as nullopt; a path that is absolute or climbs with ".." logs an error and reads as
    // nullopt as well.
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view file);
    static std::optional<std::string> ReadText(std::string_view file);
    static bool FileExists(std::string_view file);
    // Files directly in a folder with the extension (".json"), as root-relative names, sorted.
    static std::vector<std::string> ListFiles(std::string_view folder, std::string_view extension);

    // The resource at path decoded as T, from the cache when loaded before. The path may name
    // the file with one of T's extensions or leave the extension out. Null when no file of T's
    // kind is there (a file of another kind counts as missing) or when it does not decode;
    // a missing file logs nothing (callers say what they were looking for), a bad one logs why.
    template <AssetType T>
    static std::shared_ptr<const T> Load(std::string_view path);

    // The file a resource path resolves to for these extensions; nullopt when none exists.
    static std::optional<std::string> Resolve(std::string_view path, std::span<const std::string_view> extensions,
                                              bool anyExtension);
    static void ClearCache();
    static size_t CachedCount();
    // Every cached resource of T, in the order of their files' names.
    template <AssetType T>
    static std::vector<std::shared_ptr<const T>> Cached();

private:
    using Decoder = std::function<std::shared_ptr<const void>(std::span<const uint8_t>, const std::string&)>;
    static std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path,
                                                  std::span<const std::string_view> extensions, bool anyExtension,
                                                  const Decoder& decode);
    static std::vector<std::shared_ptr<const void>> CachedErased(std::type_index type);
};

template <AssetType T>
std::vector<std::shared_ptr<const T>> Assets::Cached() {
    std::vector<std::shared_ptr<const T>> typed;
    for (auto& asset : CachedErased(typeid(T))) typed.push_back(std::static_pointer_cast<const T>(asset));
    return typed;
}

template <AssetType T>
std::shared_ptr<const T> Assets::Load(std::string_view path) {
    constexpr bool any = [] {
        if constexpr (requires { T::kAnyExtension; }) return T::kAnyExtension;
        else return false;
    }();
    auto decode = [](std::span<const uint8_t> bytes, const std::string& file) -> std::shared_ptr<const void> {
        return std::shared_ptr<const T>(T::Decode(bytes, file));
    };
    return std::static_pointer_cast<const T>(
        LoadErased(typeid(T), path, std::span<const std::string_view>(T::kExtensions), any, decode));
}

}  // namespace engine
