// The three shapes a stroke can be recognised as, and the state of reusable views.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

enum class DrawType : int32_t { None = 0, Circle = 1, Triangle = 2, TriangleDown = 3 };

// The shape of a pattern id: "Circle", "Triangle", "TriangleDown" (exact spelling); None for
// "None" and every other text.
DrawType DrawTypeForId(std::string_view id);

// None: free for reuse. Use: in use (drawn lines, bullets).
enum class ItemState : int32_t { None = 0, Use = 1 };

}  // namespace game
