// The host of the browser build: frames from the page's animation frames, no threads, sound
// after the first touch, and persistent folders on IDBFS (the browser's IndexedDB), read in
// before the game opens its save and written back after every commit.
#include "engine/platform/host.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/core/log.h"

namespace engine::host {
namespace {

struct Frames {
    std::function<bool()> frame;
    std::function<int()> finish;
    bool done = false;
};

void RunOneFrame(void* arg) {
    auto* frames = static_cast<Frames*>(arg);
    if (frames->done || frames->frame()) return;
    frames->done = true;
    emscripten_cancel_main_loop();
    const int code = frames->finish();
    Log::Info("host: the run ended with exit code " + std::to_string(code));
    EM_ASM({ if (Module.onRunEnded) Module.onRunEnded($0); }, code);
}

// The page's callbacks into the folder mount; one mount per run.
std::function<void()>& MountReady() {
    static auto& ready = *new std::function<void()>;
    return ready;
}

bool& Mounted() {
    static bool mounted = false;
    return mounted;
}

// The page's side of the persistent folder: IDBFS mounted there and read in, then copies back
// to IndexedDB, one at a time; changes made during a copy start one more when it is done, which
// carries the newest files.
EM_JS(void, ff_mount_idbfs, (const char* dir), {
    var answer = function(error) {
        var text = error ? String(error.message || error) : "";
        var bytes = lengthBytesUTF8(text) + 1;
        var buffer = _malloc(bytes);
        stringToUTF8(text, buffer, bytes);
        _ff_host_mount_ready(error ? 0 : 1, buffer);
        _free(buffer);
    };
    try {
        var path = UTF8ToString(dir);
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        Module.ffStore = {busy: false, again: false, copies: 0};
        FS.syncfs(true, answer);
    } catch (e) {
        answer(e);
    }
});

EM_JS(void, ff_store_idbfs, (), {
    var store = Module.ffStore;
    if (!store) return;
    if (store.busy) {
        store.again = true;
        return;
    }
    var copy = function() {
        store.busy = true;
        store.again = false;
        FS.syncfs(false, function(error) {
            store.busy = false;
            if (error) {
                var text = String(error.message || error);
                var bytes = lengthBytesUTF8(text) + 1;
                var buffer = _malloc(bytes);
                stringToUTF8(text, buffer, bytes);
                _ff_host_persist_failed(buffer);
                _free(buffer);
            } else {
                store.copies++;
            }
            if (store.again) copy();
        });
    };
    copy();
});

// A browser vibrates only after the player has touched the page (it warns on the console
// otherwise); one without a vibrator says it did nothing.
EM_JS(int, ff_vibrate, (unsigned ms), {
    if (!navigator.vibrate || !(navigator.userActivation && navigator.userActivation.hasBeenActive)) return 0;
    return navigator.vibrate(ms) ? 1 : 0;
});

}  // namespace

// The page's store answered (ok 0 when it could not be read).
extern "C" EMSCRIPTEN_KEEPALIVE void ff_host_mount_ready(int ok, const char* error) {
    if (!ok)
        Log::Warning(std::string("host: the browser's store could not be read (") + error +
                     "); saves of this page are kept until it closes only");
    std::function<void()> ready = std::move(MountReady());
    MountReady() = nullptr;
    if (ready) ready();
}

extern "C" EMSCRIPTEN_KEEPALIVE void ff_host_persist_failed(const char* error) {
    Log::Warning(std::string("host: the save could not be copied to the browser's store (") + error + ")");
}

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    // Lives as long as the page: the browser calls it back until the run ends.
    auto* frames = new Frames{std::move(frame), std::move(finish)};
    emscripten_set_main_loop_arg(RunOneFrame, frames, 0, 0);
    return 0;
}

bool PacesFrames() { return true; }

bool WorkerThreadsAvailable() { return false; }

bool AudioWaitsForGesture() { return true; }

bool Vibrate(unsigned ms) { return ff_vibrate(ms) != 0; }

void MountPersistent(const std::filesystem::path& dir, std::function<void()> ready) {
    std::string path = dir.lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || Mounted()) {
        ready();
        return;
    }
    Mounted() = true;
    MountReady() = std::move(ready);
    ff_mount_idbfs(path.c_str());
}

void PersistChanges() {
    if (Mounted()) ff_store_idbfs();
}

}  // namespace engine::host
