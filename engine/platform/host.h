// platform/host: what the program's host provides besides the window: how frames are driven,
// whether work may run on threads of its own, audio that waits for the player's first touch,
// vibration, and folders that keep their files across runs. One implementation per target, chosen by the
// build (native/ for desktops and phones, web/ for a browser page); nothing else differs.
#pragma once

#include <filesystem>
#include <functional>

namespace engine::host {

// Runs frame() until it returns false, then finish(), whose result is the run's exit code.
// Natively this loops here and returns that code. In a browser each frame runs from the page's
// animation frame and this returns 0 at once: the page lives on, and finish() runs (and its code
// is logged) when the run ends.
int RunFrames(std::function<bool()> frame, std::function<int()> finish);

// True when the host calls each frame at the display's pace (a browser's animation frame), so
// the platform neither sets a swap interval nor waits after presenting.
bool PacesFrames();

// False where the target has no threads (a browser page without shared memory): work meant for
// a worker thread runs in line on the calling thread instead.
bool WorkerThreadsAvailable();

// True where sound may only start after the player's first touch or key (browsers).
bool AudioWaitsForGesture();

// Vibrates the device for ms milliseconds where the host has a way of its own (a phone's
// browser); false where it has none and SDL's haptics are the way (native builds).
bool Vibrate(unsigned ms);

// Makes dir keep its files across runs, then calls ready with the files of earlier runs in
// place: at once natively (the disk keeps them); in a browser after the page's store has been
// read into the folder.
void MountPersistent(const std::filesystem::path& dir, std::function<void()> ready);

// Files under a persistent folder changed (a save was committed). Natively they are on disk
// already; in a browser they are copied to the page's store (in the background, the newest
// state winning when changes come faster than the copies).
void PersistChanges();

}  // namespace engine::host
