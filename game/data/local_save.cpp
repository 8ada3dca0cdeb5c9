/*
 * Forwards each call to the single engine::Prefs instance. The bool calls go through the int ones,
 * so a flag and an int under the same key are one stored value.
 */
#include "game/data/local_save.h"

namespace game {

engine::Prefs& LocalSave::Store() { return engine::Prefs::Instance(); }

int LocalSave::GetInt(std::string_view key, int def) { return Store().GetInt(key, def); }
void LocalSave::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float LocalSave::GetFloat(std::string_view key, float def) { return Store().GetFloat(key, def); }
void LocalSave::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string LocalSave::GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
void LocalSave::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
// The default takes the same path as a stored value, as 1 or 0. A stored 2 reads as false even
// when def is true.
bool LocalSave::GetBool(std::string_view key, bool def) { return GetInt(key, def ? 1 : 0) == 1; }
void LocalSave::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }
bool LocalSave::HasKey(std::string_view key) { return Store().HasKey(key); }
void LocalSave::DeleteAll() { Store().DeleteAll(); }

}  // namespace game
