/*
 * Gives access to a drawing's last stroke, read-only or for changing in place.
 */
#include "game/player/gesture/gesture_data.h"

#include <stdexcept>

namespace game::GestureRecognizer {

const GestureLine& GestureData::LastLine() const {
    // Calling back() on an empty vector is undefined behaviour, hence the check first.
    if (lines.empty()) throw std::out_of_range("GestureData::LastLine: the drawing has no lines");
    return lines.back();
}

GestureLine& GestureData::LastLine() {
    if (lines.empty()) throw std::out_of_range("GestureData::LastLine: the drawing has no lines");
    return lines.back();
}

}  // namespace game::GestureRecognizer
