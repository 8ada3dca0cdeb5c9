/*
 * Each loader joins a fixed folder and a short name into a path and asks the engine's assets for
 * it. Most go through LoadOrLog, which adds the error message for a missing resource; the two
 * preload methods call the engine directly and stay silent. Load_RefData hands its result to a
 * callback, and Load_Scene goes further by replacing the current scene's objects.
 */
#include "game/data/local_asset_mgr.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace game {
namespace {

// The caller builds the failure text before the load, so it costs a string even on success. A
// failed load still returns null, which callers have to check.
template <class T>
std::shared_ptr<const T> LoadOrLog(const std::string& path, const std::string& failure) {
    auto asset = engine::Assets::Load<T>(path);
    if (!asset) engine::Log::Error(failure);
    return asset;
}

}  // namespace

// generic_string gives forward slashes on every platform, so the path has one form until Init
// rewrites it.
LocalAssetMgr::LocalAssetMgr() : EditorFilePath(engine::Assets::Root().generic_string() + "/Editor") {}

void LocalAssetMgr::Init() { std::replace(EditorFilePath.begin(), EditorFilePath.end(), '/', '\\'); }

std::shared_ptr<const engine::Template> LocalAssetMgr::Load_Prefab(const std::string& name) {
    std::string path = "Prefab/" + name;
    return LoadOrLog<engine::Template>(path, "Failed Load_UIPrefab from " + path);
}

std::shared_ptr<const engine::Template> LocalAssetMgr::Preload_Prefab(const std::string& name) {
    return engine::Assets::Load<engine::Template>("Prefab/" + name);
}

// The prefix belongs to the file name, not the folder: "Shop" loads "ui/Win_Shop", while
// Load_UIPrefab would look for "ui/Prefab/Shop".
std::shared_ptr<const engine::Template> LocalAssetMgr::Load_UI(const std::string& name) {
    std::string path = std::string(basic_ui) + "Win_" + name;
    return LoadOrLog<engine::Template>(path, "Failed UIPrb_Local from " + path);
}

std::shared_ptr<const engine::Template> LocalAssetMgr::Load_UIPrefab(const std::string& name) {
    std::string path = std::string(basic_ui) + "Prefab/" + name;
    return LoadOrLog<engine::Template>(path, "Failed Load_UIPrefab from " + path);
}

std::shared_ptr<const engine::Sprite> LocalAssetMgr::Load_UISprite(const std::string& pack, const std::string& name) {
    std::string path = "Atlas/" + pack + "/" + name;
    return LoadOrLog<engine::Sprite>(path, "Load_UISprite: sprite = " + path + ", failed!");
}

std::shared_ptr<const engine::Material> LocalAssetMgr::Load_Material(const std::string& name) {
    // The message names the folder only.
    return LoadOrLog<engine::Material>("Materials/" + name, "Failed Load_Material from Materials/");
}

std::shared_ptr<const engine::AudioClip> LocalAssetMgr::Load_Music(const std::string& name) {
    std::string path = std::string(basic_music) + name;
    return LoadOrLog<engine::AudioClip>(path, "Failed Load_Music from " + path);
}

void LocalAssetMgr::Preload_Music(const std::string& name) {
    // The returned pointer is dropped on purpose; the load matters only for what it leaves in the
    // engine's cache.
    engine::Assets::Load<engine::AudioClip>(std::string(basic_music) + name);
}

std::shared_ptr<const engine::Template> LocalAssetMgr::Load_Avatar(const std::string& name) {
    std::string path = "Atlas/Avatar/" + name;
    return LoadOrLog<engine::Template>(path, "Failed Load_UIPrefab from " + path);
}

std::shared_ptr<const engine::Template> LocalAssetMgr::Load_Anim(const std::string& name) {
    std::string path = "Atlas/Anim/" + name;
    return LoadOrLog<engine::Template>(path, "Failed Load_Anim from " + path);
}

void LocalAssetMgr::Load_RefData(const std::string& name, const std::function<void(const engine::TextAsset*)>& callback) {
    std::string path = std::string(basic_refdata) + name;
    auto asset = LoadOrLog<engine::TextAsset>(path, "Failed Load_RefData from " + path);
    // The callback gets a raw pointer that this local shared pointer keeps alive during the call,
    // so a callback that needs the text later must copy it. An empty callback is skipped, though
    // the load and its error message still happen.
    if (callback) callback(asset.get());
}

void LocalAssetMgr::Load_Scene(const std::string& name) {
    engine::Log::Warning("Load_Scene : " + name);
    std::string path = "Scenes/" + name;
    // Loaded before anything is unloaded, so a wrong name leaves the running scene intact.
    auto scene = engine::Assets::Load<engine::Template>(path);
    if (!scene) {
        engine::Log::Error("Load_Scene: no scene at " + path);
        return;
    }
    engine::Scene& current = engine::Scene::Current();
    // The old objects must go first; unloading after the instantiation would take the new scene's
    // objects with them.
    current.UnloadObjects();
    engine::Instantiate(*scene, current, nullptr);
}

}  // namespace game
