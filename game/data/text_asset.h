// A loaded text resource: its name (the last part of its path) and its UTF-8 text.
#pragma once

#include <string>

namespace game {

struct TextAsset {
    std::string name;
    std::string text;
};

}  // namespace game
