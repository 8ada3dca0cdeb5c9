/*
 * Hands out clones of templates and takes them back for reuse. GetObj first looks for an idle
 * object, then clones a template; Recycle deactivates the object and files it as idle. The two
 * meet through the object's name: GetObj sets it to the template name plus "(Clone)", and Recycle
 * files under whatever name the object has then, so a renamed object is not found again under its
 * old key. GODic keeps the templates by bare name.
 */
#include "game/data/object_pool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "game/data/local_asset_mgr.h"

namespace game {

void ObjectPool::Init() {
    // On a first Init the "Pool" root does not exist yet, so PoolTrans() is null here and the
    // object starts without a parent.
    engine::GameObject* earn = GetObj("Env", "txtEarn", PoolTrans(), false);
    Recycle(earn, false);
    poolTrans = engine::Scene::Current().CreateObject("Pool");
}

// Forgets idle objects and templates but leaves poolTrans as it is.
void ObjectPool::Clear() {
    poolDic.clear();
    GODic.clear();
}

engine::Transform* ObjectPool::PoolTrans() const {
    engine::GameObject* root = poolTrans.get();
    return root ? &root->transform() : nullptr;
}

engine::GameObject* ObjectPool::GetObj(std::string_view folder, std::string_view nameText, engine::Transform* parent, bool reset) {
    const std::string name(nameText);
    // The folder is not part of the key, so templates of the same name in two folders would share
    // idle objects and the cached template.
    const std::string key = name + "(Clone)";
    engine::GameObject* object = TakeIdle(key, parent);
    if (!object) {
        std::shared_ptr<const engine::Template> tpl = TemplateFor(folder, name);
        if (!tpl) throw std::runtime_error("ObjectPool: no template " + std::string(folder) + "/" + name + " to clone");
        object = engine::Instantiate(*tpl, parent);
        GODic.emplace(name, tpl);
    }
    object->SetName(key);
    // Only position and rotation are reset; scale and any other state stay as the last user left
    // them.
    if (reset) {
        object->transform().SetLocalPosition(engine::Vec3(0));
        object->transform().SetLocalRotation(engine::math::Identity());
    }
    object->SetActive(true);
    return object;
}

// Takes the object that has been idle longest, dropping dead entries on the way; null tells GetObj
// to clone.
engine::GameObject* ObjectPool::TakeIdle(const std::string& key, engine::Transform* parent) {
    auto it = poolDic.find(key);
    if (it == poolDic.end()) return nullptr;
    auto& idle = it->second;
    while (!idle.empty()) {
        engine::GameObject* object = idle.front().get();
        idle.pop_front();
        if (object && !object->destroyed()) {
            object->transform().SetParent(parent, true);
            return object;
        }
        // Destroyed while idle (its parent went with a level, say): handing it out would give
        // the caller nothing to work with.
        engine::Log::Warning("ObjectPool: an idle " + key + " was destroyed; skipped");
    }
    return nullptr;
}

std::shared_ptr<const engine::Template> ObjectPool::TemplateFor(std::string_view folder, const std::string& name) {
    if (auto it = GODic.find(name); it != GODic.end()) return it->second;
    return LocalAssetMgr::Instance().Load_Prefab(std::string(folder) + "/" + name);
}

void ObjectPool::Preload(std::string_view folder, std::string_view nameText) {
    std::string name(nameText);
    if (GODic.count(name)) return;
    // A missing template is not remembered, so the first GetObj tries the load again and logs the
    // error.
    if (auto tpl = LocalAssetMgr::Instance().Preload_Prefab(std::string(folder) + "/" + name)) GODic.emplace(name, tpl);
}

engine::GameObject* ObjectPool::Recycle(engine::GameObject* object, bool resetParent) {
    if (!object) {
        engine::Log::Warning("ObjectPool: Recycle of no object");
        return nullptr;
    }
    auto& idle = poolDic[object->name()];
    // Searches only the queue of the object's current name, in time linear in its length.
    bool filed = std::any_of(idle.begin(), idle.end(), [object](const auto& ref) { return ref.get() == object; });
    if (filed) {
        // Filing it twice would hand the same object to two callers later.
        engine::Log::Warning("ObjectPool: " + object->name() + " recycled twice; filed once");
    } else {
        idle.emplace_back(object);
    }
    // Without resetParent the idle object stays under its current parent and can be destroyed
    // along with it, a case TakeIdle skips.
    if (resetParent) object->transform().SetParent(PoolTrans(), true);
    object->SetActive(false);
    return object;
}

}  // namespace game
