// The game's first scene in-process, headless: the real entry component and managers over an
// in-memory save, stepped frame by frame at a fixed frame time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/standard_frame.h"
#include "engine/core/log.h"

namespace fftest {

class GameWorld {
public:
    // Loads the project settings and instantiates "Scenes/Main". Progress saved before (through
    // engine::Prefs) is what the managers read at start-up.
    GameWorld();
    ~GameWorld();

    // Runs frames of dt real seconds until `seconds` of real time have passed.
    void Run(float seconds, float dt = 1.0f / 60.0f);
    // Runs frames until the predicate holds or `limit` real seconds pass; false on time-out.
    template <class Pred>
    bool RunUntil(Pred pred, float limit, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < limit; t += dt) {
            if (pred()) return true;
            loop_->RunFrame(dt);
        }
        return pred();
    }
    // Draws every frame from now on through the null device, as a headless run of the game does.
    void EnableDrawing();
    // The interface's sprites uploaded to the renderer so far.
    size_t SpriteTextureCount() const;
    // Clicks an interface node by path ("Win_MainWindow/Root/btnStart"); false when absent.
    bool Click(const std::string& path);

    std::vector<std::string> errors;  // error log lines seen
    // Runs in each frame's input phase, where a finger's events arrive (a bot's or a test's).
    std::function<void()> onInput;

private:
    std::unique_ptr<engine::StandardFrame> loop_;
    int sink_ = 0;
};

}  // namespace fftest
