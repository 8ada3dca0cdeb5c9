// The host of a native build: the executable's own loop, real threads, the disk.
#include "engine/platform/host.h"

namespace engine::host {

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool PacesFrames() { return false; }

bool WorkerThreadsAvailable() { return true; }

bool AudioWaitsForGesture() { return false; }

bool Vibrate(unsigned) { return false; }

void MountPersistent(const std::filesystem::path&, std::function<void()> ready) { ready(); }

void PersistChanges() {}

}  // namespace engine::host
