// platform/headless_platform: a platform without window or GL, for tests, tools and servers.
#pragma once

#include <chrono>

#include "engine/platform/platform.h"

namespace engine {

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(SurfaceSize size);

    bool HasGraphics() const override { return false; }
    void PollEvents(InputFrame& frame) override;
    void Present() override {}
    SurfaceSize DrawableSize() const override { return size_; }
    double NowSeconds() const override;
    std::string Describe() const override { return "headless"; }

private:
    SurfaceSize size_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
