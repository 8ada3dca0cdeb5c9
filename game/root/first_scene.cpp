/*
 * Chooses one scene path from the run's options, loads that template and instantiates it,
 * returning false with a logged error when the name is unknown or the load fails.
 */
#include "game/root/first_scene.h"

#include "engine/app/application.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"

namespace game {
namespace {

bool InstantiateScene(const std::string& path) {
    auto tpl = engine::Assets::Load<engine::Template>(path);
    if (!tpl) {
        engine::Log::Error("scene " + path + " is missing or unreadable under " + engine::Assets::Root().string());
        return false;
    }
    engine::Instantiate(*tpl);
    return true;
}

}  // namespace

bool OpenFirstScene(engine::Application& app) {
    const engine::Options& options = app.options();
    // Tested first, so demo wins over a sandbox name, which is then not even checked.
    if (options.demo) return InstantiateScene("Scenes/Demo");
    if (!options.sandbox.empty()) {
        // An unknown name stops the run instead of falling back to the main scene.
        if (options.sandbox != "ragdoll") {
            engine::Log::Error("unknown sandbox '" + options.sandbox + "' (known: ragdoll)");
            return false;
        }
        return InstantiateScene("Scenes/SandboxRagdoll");
    }
    return InstantiateScene("Scenes/Main");
}

}  // namespace game
