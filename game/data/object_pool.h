// Hands out scene objects cloned from templates ("Prefab/<folder>/<name>") and takes them back
// for reuse. An instance is named "<name>(Clone)", and Recycle files an object under its
// current name, so the name decides the list it returns to. Never destroys anything and has no
// size limit. Main thread only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"
#include "engine/core/enum_text.h"

namespace game {

class ObjectPool : public Singleton<ObjectPool> {
public:
    // Idle instances by pool key ("Smoke(Clone)"), oldest first.
    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolDic;
    // Loaded templates by template name alone: the folder is not part of the key.
    std::map<std::string, std::shared_ptr<const engine::Template>> GODic;

    // Takes one "txtEarn" from "Env" and files it, then makes the "Pool" object the pool root.
    void Init();
    // Forgets both maps; destroys nothing.
    void Clear();
    // The pool root; null until Init (objects then hang at the scene root).
    engine::Transform* PoolTrans() const;
    engine::Transform* GetTrans() const { return PoolTrans(); }

    // An active instance of the template, under parent (scene root when null): an idle one
    // re-hung keeping its world placement, else a fresh clone keeping the template's local
    // placement. reset zeroes its local position and rotation. When the template is missing
    // the load is logged and std::runtime_error stops the caller; nothing is cached then.
    engine::GameObject* GetObj(std::string_view folder, std::string_view name, engine::Transform* parent, bool reset);
    template <engine::NamedEnum E>
    engine::GameObject* GetObj(std::string_view folder, E name, engine::Transform* parent, bool reset) {
        return GetObj(folder, NameText(name), parent, reset);
    }
    template <class N>
    engine::GameObject* Get(std::string_view folder, const N& name, engine::Transform* parent, bool reset = false) {
        return GetObj(folder, name, parent, reset);
    }
    // Under the pool root.
    template <class N>
    engine::GameObject* Get(std::string_view folder, const N& name, bool reset = false) {
        return GetObj(folder, name, PoolTrans(), reset);
    }

    // Caches the template as its first GetObj would, so that GetObj only clones; makes no
    // object. A missing template is left for GetObj to report.
    void Preload(std::string_view folder, std::string_view name);
    template <engine::NamedEnum E>
    void Preload(std::string_view folder, E name) {
        Preload(folder, NameText(name));
    }

    // Files the object as idle under its current name, re-hangs it under the pool root when
    // resetParent (keeping world placement), and deactivates it. Returns it.
    engine::GameObject* Recycle(engine::GameObject* object, bool resetParent = false);

private:
    template <engine::NamedEnum E>
    static std::string NameText(E value) {
        std::string_view name = engine::EnumName(value);
        return name.empty() ? std::to_string(static_cast<long long>(value)) : std::string(name);
    }
    engine::GameObject* TakeIdle(const std::string& key, engine::Transform* parent);
    std::shared_ptr<const engine::Template> TemplateFor(std::string_view folder, const std::string& name);

    engine::Ref<engine::GameObject> poolTrans;
};

}  // namespace game
