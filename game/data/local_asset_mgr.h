// Turns short resource names into content paths by the game's folder convention and loads them
// through the engine's assets; a missing resource logs its fixed message and yields nothing.
// Caches nothing of its own (the engine caches by path). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/material.h"
#include "engine/assets/sprite.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/audio_clip.h"
#include "game/core/singleton.h"

namespace game {

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    static constexpr std::string_view basic_ui = "ui/";
    static constexpr std::string_view basic_refdata = "refdata/";
    static constexpr std::string_view basic_music = "Sound/";

    LocalAssetMgr();

    // The content root followed by "/Editor"; Init writes its separators as "\". Only editor
    // file tools would use it.
    std::string EditorFilePath;

    void Init();
    // Nothing to release: the loader keeps nothing.
    void Clear() {}

    std::shared_ptr<const engine::Template> Load_Prefab(const std::string& name);    // "Prefab/" + name
    // The same without the error: null when missing, for loading ahead of a first use that
    // reports it.
    std::shared_ptr<const engine::Template> Preload_Prefab(const std::string& name);
    std::shared_ptr<const engine::Template> Load_UI(const std::string& name);        // "ui/Win_" + name
    std::shared_ptr<const engine::Template> Load_UIPrefab(const std::string& name);  // "ui/Prefab/" + name
    std::shared_ptr<const engine::Sprite> Load_UISprite(const std::string& pack, const std::string& name);  // "Atlas/{pack}/{name}"
    std::shared_ptr<const engine::Material> Load_Material(const std::string& name);  // "Materials/" + name
    std::shared_ptr<const engine::AudioClip> Load_Music(const std::string& name);    // "Sound/" + name
    // Decodes the clip into the cache ahead of its first play, which then costs nothing; a
    // missing clip logs nothing here (its play reports it).
    void Preload_Music(const std::string& name);
    std::shared_ptr<const engine::Template> Load_Avatar(const std::string& name);    // "Atlas/Avatar/" + name
    std::shared_ptr<const engine::Template> Load_Anim(const std::string& name);      // "Atlas/Anim/" + name
    // Synchronous: callback runs before this returns, with the table's text or with null when
    // "refdata/" + name is missing.
    void Load_RefData(const std::string& name, const std::function<void(const engine::TextAsset*)>& callback);
    // Replaces the current scene's objects (all but those kept across loads) with the scene
    // template "Scenes/" + name. A missing scene logs an error and changes nothing.
    void Load_Scene(const std::string& name);
};

}  // namespace game
