// A loaded text resource: the asset loader's type, named as the tables know it.
#pragma once

#include "engine/assets/text_asset.h"

namespace game {

using TextAsset = engine::TextAsset;

}  // namespace game
