#include "game/ui/window_info.h"

#include "engine/assets/component_registry.h"

namespace game {

// Templates write the enumerations by name ("Modal", "ScaleAndAlpha").
[[maybe_unused]] static const bool kWindowTypeNames = engine::RegisterEnum<WindowType>({
    {"Normal", WindowType::Normal},
    {"Modal", WindowType::Modal},
    {"Tips", WindowType::Tips},
    {"System", WindowType::System},
});

[[maybe_unused]] static const bool kOpenAnimTypeNames = engine::RegisterEnum<OpenAnimType>({
    {"None", OpenAnimType::None},
    {"Position", OpenAnimType::Position},
    {"Scale", OpenAnimType::Scale},
    {"Alpha", OpenAnimType::Alpha},
    {"ScaleAndAlpha", OpenAnimType::ScaleAndAlpha},
    {"Custom", OpenAnimType::Custom},
});

REGISTER_COMPONENT(WindowInfo)
    .Field("windowType", &WindowInfo::windowType)
    .Field("animType", &WindowInfo::animType)
    .Field("animTime", &WindowInfo::animTime)
    .Field("closeOnEmpty", &WindowInfo::closeOnEmpty)
    .Field("mask", &WindowInfo::mask)
    .Field("defaultPos", &WindowInfo::defaultPos)
    .Field("openPos", &WindowInfo::openPos)
    .Field("group", &WindowInfo::group);

}  // namespace game
