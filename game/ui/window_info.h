// A window's settings, kept on the root of every window template: the layer it is shown in,
// its opening and closing animation, the optional mask and close area, and its group.
#pragma once

#include <cstdint>

#include "engine/core/enum_text.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

// The display layer; each maps to one canvas of the interface root.
enum class WindowType : int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };

}  // namespace game

template <>
struct engine::EnumText<game::WindowType> {
    static constexpr std::string_view kName = "WindowType";
    static constexpr std::array<std::pair<game::WindowType, std::string_view>, 4> kValues{{
        {game::WindowType::Normal, "Normal"},
        {game::WindowType::Modal, "Modal"},
        {game::WindowType::Tips, "Tips"},
        {game::WindowType::System, "System"},
    }};
};

namespace game {

enum class OpenAnimType : int32_t { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };

}  // namespace game

template <>
struct engine::EnumText<game::OpenAnimType> {
    static constexpr std::string_view kName = "OpenAnimType";
    static constexpr std::array<std::pair<game::OpenAnimType, std::string_view>, 6> kValues{{
        {game::OpenAnimType::None, "None"},
        {game::OpenAnimType::Position, "Position"},
        {game::OpenAnimType::Scale, "Scale"},
        {game::OpenAnimType::Alpha, "Alpha"},
        {game::OpenAnimType::ScaleAndAlpha, "ScaleAndAlpha"},
        {game::OpenAnimType::Custom, "Custom"},
    }};
};

namespace game {

class WindowInfo : public engine::Component {
    FF_COMPONENT(WindowInfo)
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType animType = OpenAnimType::None;
    float animTime = 0.3f;        // not read: every animation lasts BaseWindow::ANIMATION_TIME
    bool closeOnEmpty = false;    // a full-window button behind the content closes the window
    bool mask = false;            // a dimming mask behind the content
    engine::Vec3 defaultPos{0};   // local position set when a Position window opens
    engine::Vec3 openPos{0};      // local position set when a Position window closes
    int group = 0;                // opening a window of a group other than 0 closes the group first
};

}  // namespace game
