// render/screen: the drawable surface's size in pixels, as the frame loop last reported it.
// Cameras read it for their aspect and for screen-point conversions. Main thread only;
// Singletons::ResetAll restores the default portrait size.
#pragma once

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();
    static int height();
    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
};

}  // namespace engine
