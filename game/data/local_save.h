// The game's facade over the persistent key-value store: every call goes straight to the
// store, with no cache. Booleans are stored as the ints 1 and 0. Main thread only.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "engine/prefs/prefs.h"
#include "engine/core/enum_text.h"
#include "game/data/save_keys.h"

namespace game {

// A key given as a value rather than as text: an enumeration value stands for its name, an
// integer for its decimal text.
template <class K>
concept ValueKey = !std::convertible_to<K, std::string_view> && (engine::NamedEnum<K> || std::integral<K>);

template <ValueKey K>
std::string KeyText(const K& key) {
    if constexpr (engine::NamedEnum<K>) return std::string(engine::EnumName(key));
    else return std::to_string(key);
}

class LocalSave {
public:
    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetString(std::string_view key, std::string_view value);
    // True only when the stored int equals 1; an absent key reads as the default.
    static bool GetBool(std::string_view key, bool def = false);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    static void DeleteAll();

    template <ValueKey K>
    static int GetInt(const K& key, int def = 0) { return GetInt(KeyText(key), def); }
    template <ValueKey K>
    static void SetInt(const K& key, int value) { SetInt(KeyText(key), value); }

    // Catalogue keys carry their own defaults (game/data/save_keys.h).
    static int Get(const IntSaveKey& key) { return GetInt(key.key, key.defaultValue); }
    static void Set(const IntSaveKey& key, int value) { SetInt(key.key, value); }
    static bool Get(const BoolSaveKey& key) { return GetBool(key.key, key.defaultValue); }
    static void Set(const BoolSaveKey& key, bool value) { SetBool(key.key, value); }

    // The store behind the facade, for writes that must land in one commit
    // (engine::Prefs::Transaction).
    static engine::Prefs& Store();
};

}  // namespace game
