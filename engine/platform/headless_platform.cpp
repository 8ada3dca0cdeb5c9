#include "engine/platform/headless_platform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(SurfaceSize size) : size_(size), start_(std::chrono::steady_clock::now()) {}

void HeadlessPlatform::PollEvents(InputFrame& frame) {
    // Scripted input is injected by the frame loop; there is no device to read.
    frame.keys.BeginFrame();
}

double HeadlessPlatform::NowSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
