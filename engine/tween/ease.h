// tween/ease: easing curves mapping a tween's linear progress in [0, 1] to the eased progress.
// OutQuad is the default, as most tweens want a quick start and a soft stop.
#pragma once

#include "engine/core/enum_text.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

template <>
struct EnumText<Ease> {
    static constexpr std::string_view kName = "Ease";
    static constexpr std::array<std::pair<Ease, std::string_view>, 11> kValues{{
        {Ease::Linear, "Linear"},
        {Ease::InQuad, "InQuad"},
        {Ease::OutQuad, "OutQuad"},
        {Ease::InOutQuad, "InOutQuad"},
        {Ease::InCubic, "InCubic"},
        {Ease::OutCubic, "OutCubic"},
        {Ease::InOutCubic, "InOutCubic"},
        {Ease::InSine, "InSine"},
        {Ease::OutSine, "OutSine"},
        {Ease::InOutSine, "InOutSine"},
        {Ease::OutBack, "OutBack"},
    }};
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; every curve maps 0 to 0 and 1 to 1 (OutBack overshoots between).
float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
