// anim/clip_loader: builds an AnimationClip from its JSON content file. Every problem is logged
// as "<file>: <field>: <what>"; a bad curve or event is left out, a file that is not a clip
// object (or has no usable length) gives no clip. Never reads files itself (anim_library does).
//
// Clip file:
//   { "length": 1.2, "loop": false,
//     "curves": [ { "path": "Arm/Head", "property": "position" | "rotation" | "euler" | "scale",
//                   "interpolation": "linear" | "step",
//                   "keys": [ { "time": 0, "value": [0, 1, 0] }, ... ] } ],
//     "events": [ { "time": 0.4, "method": "PlayerAnimCallBack", "text": "ATK" } ] }
// "rotation" values are quaternions [x, y, z, w]; "euler" values are degrees [x, y, z].
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/json_fields.h"

namespace engine {

// source names the file in messages and becomes the clip's name.
std::shared_ptr<AnimationClip> LoadClipFromText(std::string_view text, std::string_view source);
// A clip given as a JSON value inside another file (a controller's inline clip).
std::shared_ptr<AnimationClip> LoadClipFromJson(const nlohmann::json& value, const anim_json::Where& at,
                                                std::string name);

}  // namespace engine
