// Resource paths: '/'-separated names relative to the content root, checked so that no name
// reaches outside the root. Pure string work; never touches the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::asset_path {

// The path with backslashes turned into '/', doubled and trailing separators and "." parts
// dropped; nullopt when it is empty, absolute, or climbs with "..".
std::optional<std::string> Normalize(std::string_view path);

// The extension of the last part, with its dot (".json"); empty when it has none.
std::string_view Extension(std::string_view path);

// The last part without its extension ("Prefab/Role/Player.json" gives "Player").
std::string_view Stem(std::string_view path);

}  // namespace engine::asset_path
