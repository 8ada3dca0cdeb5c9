#include "engine/anim/anim_library.h"

#include <unordered_set>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// Paths that failed, by kind, so each failure is logged once.
std::unique_ptr<std::unordered_set<std::string>>& Failed() {
    static auto& failed = *new std::unique_ptr<std::unordered_set<std::string>>;  // never destroyed: see Singletons
    if (!failed) {
        failed = std::make_unique<std::unordered_set<std::string>>();
        Singletons::Register([] { Failed().reset(); });
    }
    return failed;
}

template <class T>
std::shared_ptr<const T> Get(const std::string& path) {
    std::string key = std::string(T::kKind) + ":" + path;
    if (Failed()->count(key)) return nullptr;
    auto asset = Assets::Load<T>(path);
    if (asset) return asset;
    Failed()->insert(key);
    // A bad file has said why while decoding and a path outside the root was refused aloud;
    // a missing file says nothing by itself.
    auto name = asset_path::Normalize(path);
    bool present = name && (Assets::FileExists(*name) || Assets::FileExists(*name + ".json"));
    if (name && !present) Log::Error(std::string(T::kKind) + " not found: " + path);
    return nullptr;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimLibrary::Clip(const std::string& path) { return Get<AnimationClip>(path); }

std::shared_ptr<const AnimatorController> AnimLibrary::Controller(const std::string& path) {
    return Get<AnimatorController>(path);
}

}  // namespace engine
