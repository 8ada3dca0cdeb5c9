// A pattern built in code for the recognizer tests. Header-only: the test build only compiles
// *_test.cpp files.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/player/gesture/gesture_data.h"

namespace gesture_test {

inline std::shared_ptr<const game::GestureRecognizer::GesturePattern> Pattern(
    std::string id, std::vector<game::GestureRecognizer::GestureLine> lines, bool anyOrder = true,
    bool anyDirection = true) {
    auto p = std::make_shared<game::GestureRecognizer::GesturePattern>();
    p->id = std::move(id);
    p->gesture.lines = std::move(lines);
    p->useLinesOrder = !anyOrder;
    p->useLinesDirections = !anyDirection;
    return p;
}

}  // namespace gesture_test
