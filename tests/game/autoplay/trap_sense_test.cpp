// The bot's trap sense on the shipped arenas: a button is worth a stroke only while its trap can
// still do something and a fighting enemy stands in the trap's reach.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "game/autoplay/trap_sense.h"
#include "game/projectile/trap.h"

namespace game {
namespace {

using engine::Vec2;

// The layers are loaded before the prefab is instantiated. A prefab that cannot be loaded gives
// null, which the caller has to check.
engine::GameObject* Arena(int level) {
    engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Level/Level_" + std::to_string(level));
    return tpl ? engine::Instantiate(*tpl) : nullptr;
}

// The floor's plane is world x and z, so z becomes the second coordinate. The path is followed
// without a check, so the arena must have a Trap_1 with a Reach child.
Vec2 ReachCentre(engine::GameObject* level) {
    engine::Vec3 p = level->transform().Find("Traps/Trap_1/Reach")->position();
    return {p.x, p.z};
}

TEST(TrapSenseTest, AButtonIsWorthAStrokeOnlyWhileItsTrapCanStillStrikeSomeoneInReach) {
    // The hold value is compared only when a choice is expected; in the other rows it has no
    // effect.
    struct Case {
        const char* name;
        int level;
        std::function<void(engine::GameObject*)> before;  // what has happened in the arena
        bool enemyInReach;
        bool repeatsToo;
        bool worth;
        bool hold;
    };
    auto start = [](engine::GameObject* l) { l->GetComponentInChildren<ITrap>()->TrapStart(); };
    // Sets the button's flag directly, standing in for a fighter on it without running any
    // physics.
    auto held = [](engine::GameObject* l) { l->GetComponentInChildren<TrapButton>()->Stay = true; };
    // The rows work in pairs that differ in one input. A held button keeps the spikes worth a
    // stroke but rules the battery out, and the battery goes from worth pressing to not when
    // repeatsToo is false.
    const std::vector<Case> cases = {
        {"a ready hammer, an enemy in its zone", 9, nullptr, true, true, true, false},
        {"a ready hammer, nobody in its zone", 9, nullptr, false, true, false, false},
        {"a hammer already swinging", 9, start, true, true, false, false},
        {"spikes: held while someone is on them", 13, held, true, true, true, true},
        {"a battery: worth a press", 15, nullptr, true, true, true, false},
        {"a battery pressed a moment ago", 15, nullptr, true, false, false, false},
        {"a battery the fighter stands on", 15, held, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* level = Arena(c.level);
        ASSERT_TRUE(level);
        // An empty function means an untouched arena. The change has to come before the question,
        // which reads the arena as it stands.
        if (c.before) c.before(level);
        Vec2 zone = ReachCentre(level);
        // The absent enemy is moved 30 units aside instead of being left out, so the trap's reach
        // has to reject it and not an empty list.
        std::vector<Vec2> enemies{c.enemyInReach ? zone : Vec2(zone.x + 30, zone.y)};
        std::optional<TrapChoice> got = ButtonWorthPressing(level, {0, -3}, enemies, c.repeatsToo);
        ASSERT_EQ(got.has_value(), c.worth);
        if (got) {
            engine::Vec3 b = level->transform().Find("Traps/Trap_1/Button")->position();
            // An exact comparison: the choice must carry the button's own position, not a point
            // near it.
            EXPECT_EQ(got->button, Vec2(b.x, b.z));
            EXPECT_EQ(got->hold, c.hold);
        }
        // Each case gets a fresh arena, so a started trap or a held button cannot carry over into
        // the next.
        engine::Scene::Current().DestroyImmediate(level);
    }
    // Without a level there is no button, even with an enemy in the very place of the fighter.
    EXPECT_FALSE(ButtonWorthPressing(nullptr, {0, 0}, {{0, 0}}));
}

}  // namespace
}  // namespace game
