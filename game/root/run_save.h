// The save a run plays from: the save folder, or for a replay a store in memory that starts
// from the recording's level counters, so watching a recorded battle never changes the
// player's own progress. Main thread, at start-up.
#pragma once

namespace engine {
class Application;
}

namespace game {

// Opens the save of the run and tells a recording which level counters it starts from.
void OpenRunSave(engine::Application& app);

}  // namespace game
