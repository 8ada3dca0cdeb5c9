// The fighter's skills on its real templates: the animated stand-in ("Role/PlayerAnim") plays
// the skill's clip one frame after it is shown, reports "ATK" and "Complete", relays bodies that
// enter a shown hit volume once per entry; the fighter hides its skin while a skill plays, hits
// for Damage x 1.25 with a push away from the model, and takes the three pre-battle bonuses.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/scene.h"
#include "game/data/recycle_particle.h"
#include "game/enemy/collider_proxy.h"
#include "game/player/player_anim_proxy.h"
#include "game/player/skill_proxy.h"
#include "game/player/trigger_proxy.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::BonusType;
using game::EnemyWeaponType;
using game::PlayerAnimProxy;
using game::SendType;

// Calls a function from inside a frame's Update, once, when armed.
class InFrame : public engine::Component {
public:
    // The function is moved out and the member emptied before it runs. It therefore runs once, and
    // it may arm `call` again for a later frame without that being wiped afterwards.
    void Update() override {
        if (!call) return;
        auto f = std::move(call);
        call = nullptr;
        f();
    }
    // Empty means not armed.
    std::function<void()> call;
};

// Gives each test a fighter without a target, settled for 0.3 s, along with its animated model and
// a hook into the frame. `fighter` and `model` are plain pointers into the world and own nothing.
class PlayerSkillTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        fighter = &AddFighter({0, 0, 0});
        fighter->SetTarget(nullptr);
        Run(0.3f);
        model = fighter->animProxy.get();
        // A fatal check, since nearly all tests below dereference `model`.
        ASSERT_NE(model, nullptr);
        inFrame = scene().CreateObject("InFrame")->AddComponent<InFrame>();
    }

    // A free body on the enemies' layer, its centre at `at`.
    engine::Rigidbody* Dummy(Vec3 at, const char* layer = "Enemy") {
        engine::GameObject* go = scene().CreateObject("Dummy");
        go->SetLayer(engine::Layers::NameToLayer(layer));
        go->transform().SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        engine::Rigidbody* rb = go->AddComponent<engine::Rigidbody>();
        // Without gravity the body stays where it was put while a test waits for the blow, and any
        // velocity it gains comes from the hit.
        rb->SetUseGravity(false);
        return rb;
    }

    // Frames until a SkillComplete is counted, at most `seconds`; the game seconds it took.
    float RunUntilComplete(const MessageCounter& complete, int before, float seconds) {
        // Stops at the first frame in which the count differs from `before`. Running out of time
        // is not reported here: the result is then about `seconds`, so callers have to check the
        // count themselves.
        float t = 0;
        while (complete.count == before && t < seconds) {
            Frames(1);
            t += kDt;
        }
        return t;
    }

    // A playing effect of that name, or null.
    static engine::GameObject* Effect(const std::string& name) {
        // Compares the start of the name, so an instance with a suffix after the effect's name is
        // still found. Inactive effects are skipped, which keeps finished ones from counting as
        // playing.
        for (game::RecycleParticle* fx : engine::Scene::Current().FindObjectsOfType<game::RecycleParticle>()) {
            engine::GameObject& go = fx->gameObject();
            if (go.activeInHierarchy() && go.name().rfind(name, 0) == 0) return &go;
        }
        return nullptr;
    }

    int Layer(const char* name) const { return engine::Layers::NameToLayer(name); }
    engine::Animator* animator() const { return model->animator.get(); }

    game::PlayerItemView* fighter = nullptr;
    PlayerAnimProxy* model = nullptr;
    InFrame* inFrame = nullptr;
};

// ---- the animated stand-in -------------------------------------------------------------------

TEST_F(PlayerSkillTest, TheModelStartsHiddenAndEachSetDataPostsOneSkillStart) {
    EXPECT_FALSE(model->gameObject().activeSelf());
    MessageCounter start(SendType::SkillStart);
    model->SetData(1, fighter->matChar, "Skill1", nullptr, nullptr);
    EXPECT_EQ(start.count, 1);
    EXPECT_TRUE(model->gameObject().activeSelf());
    Frames(3);
    // No SkillComplete has come in between, so this second call really interrupts a cast that is
    // under way.
    model->SetData(1, fighter->matChar, "Skill3", nullptr, nullptr);
    EXPECT_EQ(start.count, 2) << "a cast while one plays posts again";
    Frames(2);
    EXPECT_TRUE(animator()->IsInState("Skill3")) << "the newest trigger wins";
}

TEST_F(PlayerSkillTest, TheTriggerIsSetOnTheFrameAfterSetData) {
    // SetData is called from inside Update because a call between two frames could not show the
    // delay: the very next frame might then already set the trigger. Here the first frame contains
    // the call and must end in Idle, and the second one enters Skill2.
    inFrame->call = [this] { model->SetData(1, fighter->matChar, "Skill2", nullptr, nullptr); };
    Frames(1);
    EXPECT_TRUE(model->gameObject().activeSelf());
    EXPECT_TRUE(animator()->IsInState("Idle")) << "not in the frame of SetData";
    Frames(1);
    EXPECT_TRUE(animator()->IsInState("Skill2"));
}

TEST_F(PlayerSkillTest, TheModelStandsAtTheAnchorWithTheCharactersGlovesAndSkin) {
    // Both bonuses are applied before the cast, since the model has to show the fighter as it is
    // at that moment: gloves at scale 2 and the strong material.
    fighter->SetBonusEffect(BonusType::IncreasingGloves);
    fighter->SetBonusEffect(BonusType::Invulnerability);
    fighter->SkillTriangle();
    engine::Transform* anchor = fighter->animTR.get();
    ASSERT_NE(anchor, nullptr);
    // No frame has run since the cast, so SkillTriangle itself must have placed the model. The
    // check after the next cast lets a frame pass and so covers the following.
    EXPECT_NEAR(glm::distance(model->transform().position(), anchor->position()), 0, 1e-4f);
    ASSERT_EQ(model->boxList.size(), 2u);
    for (const auto& glove : model->boxList) EXPECT_FLOAT_EQ(glove->transform().localScale().x, 2);
    EXPECT_EQ(model->mr->sharedMaterial(), fighter->matStrong);
    fighter->SkillCirecle();
    Frames(1);
    EXPECT_NEAR(glm::distance(model->transform().position(), anchor->position()), 0, 1e-4f) << "follows each frame";
}

TEST_F(PlayerSkillTest, CompleteRunsTheActionAndPostsSkillCompleteEvenWithoutOne) {
    MessageCounter complete(SendType::SkillComplete);
    int atk = 0, done = 0;
    model->SetData(1, fighter->matChar, "Skill1", [&] { ++atk; }, [&] { ++done; });
    // The clip's events are fed in by hand and no frame runs, so the counts depend on the callback
    // alone and not on the timing of the clip.
    model->animCallBack->PlayerAnimCallBack("ATK");
    model->animCallBack->PlayerAnimCallBack("Hit");  // not an event of ours
    EXPECT_EQ(atk, 1);
    EXPECT_EQ(complete.count, 0);
    model->animCallBack->PlayerAnimCallBack("Complete");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(complete.count, 1);
    // Drops both stored actions but not the message: the second "Complete" leaves `done` alone and
    // still raises the SkillComplete count from 1 to 2.
    model->ClearData();
    model->animCallBack->PlayerAnimCallBack("ATK");
    model->animCallBack->PlayerAnimCallBack("Complete");
    EXPECT_EQ(atk, 1) << "cleared actions do not run";
    EXPECT_EQ(complete.count, 2) << "flinging never stays suspended";
}

TEST_F(PlayerSkillTest, ABodyInsideAVolumeWhenShownCountsOnceAndAgainOnlyAfterLeaving) {
    std::vector<engine::GameObject*> hits;
    // `this` serves as the key under which the handler is added and later removed. The lambda
    // refers to the local `hits`, so it must be removed before the test returns.
    model->OnTriggerStaty.Add(this, [&](engine::GameObject* obj) { hits.push_back(obj); });
    model->SetData(1, fighter->matChar, "Skill1", nullptr, nullptr);
    Frames(1);
    engine::Rigidbody* body = Dummy(model->skillList[0]->transform().position());
    Frames(5);
    EXPECT_TRUE(hits.empty()) << "hidden volumes report nothing";
    // The body was already inside while the volume was hidden, so showing the volume has to count
    // as its entry. Over the next ten frames it stays inside and must not be reported a second
    // time.
    model->skillList[0]->gameObject().SetActive(true);
    Frames(10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &body->gameObject());
    // Twelve units ahead is well outside the volume. The three frames after it give physics time
    // to notice the exit, without which the return would not be a new entry.
    body->transform().SetPosition(model->transform().position() + Vec3(0, 1, 12));
    Frames(3);
    body->transform().SetPosition(model->skillList[0]->transform().position());
    Frames(3);
    EXPECT_EQ(hits.size(), 2u) << "re-entering counts again";
    model->OnTriggerStaty.Remove(this);
}

// ---- the fighter's skills ----------------------------------------------------------------------

struct SkillCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    game::DrawType drawType;
    const char* state;
    // Index into the model's skillList: the one hit volume this skill shows.
    int slot;
    // Start of the effect's object name, as Effect() matches it.
    const char* effect;
};

// Each SkillCase gets its own run of the fixture, so no skill starts from what another left
// behind.
class SkillCaseTest : public PlayerSkillTest, public testing::WithParamInterface<SkillCase> {};

TEST_P(SkillCaseTest, PlaysItsClipShowsItsVolumeAndEffectAndEndsWithTheSkinBack) {
    const SkillCase& c = GetParam();
    MessageCounter start(SendType::SkillStart), complete(SendType::SkillComplete);
    engine::SkinnedMeshRenderer* skin = fighter->SR.get();
    // The checks up to the next frame hold right after this call: the message, the state and the
    // hidden layers must all be set by the cast itself, or the fighter would be drawn for a frame
    // together with its model.
    fighter->UseSkill(c.drawType);
    EXPECT_EQ(start.count, 1);
    EXPECT_EQ(fighter->State, game::RoleState::DrawMove);
    EXPECT_EQ(skin->gameObject().layer(), Layer("Hide"));
    for (const auto& part : fighter->skillProxy->skinList) {
        EXPECT_EQ(part->layer(), Layer("Hide")) << part->name();
        for (engine::Transform* child : part->transform().children()) EXPECT_EQ(child->gameObject().layer(), Layer("Hide"));
    }
    // Two frames allow for the trigger being set one frame after the model is shown.
    Frames(2);
    EXPECT_TRUE(animator()->IsInState(c.state));
    // Run to the blow: the slot's volume alone is shown, and the effect is in the scene.
    bool shown = false;
    // Looks after each single frame, so the volume is caught on the first frame it is visible and
    // the effect can be sought in that same frame. The limit of 60 frames is one second.
    for (int i = 0; i < 60 && !shown; ++i) {
        Frames(1);
        shown = model->skillList[static_cast<size_t>(c.slot)]->gameObject().activeSelf();
    }
    ASSERT_TRUE(shown);
    for (size_t i = 0; i < model->skillList.size(); ++i) {
        EXPECT_EQ(model->skillList[i]->gameObject().activeSelf(), static_cast<int>(i) == c.slot);
    }
    engine::GameObject* fx = Effect(c.effect);
    ASSERT_NE(fx, nullptr) << c.effect;
    // Measured from the blow and not from the cast, so it is shorter than the clip as a whole.
    float took = RunUntilComplete(complete, 0, 3);
    EXPECT_EQ(complete.count, 1);
    EXPECT_GT(took, 0.3f);
    EXPECT_LT(took, 1.2f) << "a clip of 0.6 to 1.2 s";
    // With the completion, the model goes, the skin returns to its layer and the fighter leaves
    // DrawMove, so it can act again.
    EXPECT_FALSE(model->gameObject().activeSelf());
    EXPECT_EQ(skin->gameObject().layer(), Layer("Default"));
    EXPECT_EQ(fighter->State, game::RoleState::Move);
}

// Triangle and Circle share volume 0 while TriangleDown uses volume 2. The last argument names the
// tests after the case, for example Skills/SkillCaseTest with the ending Triangle, instead of by
// number.
INSTANTIATE_TEST_SUITE_P(Skills, SkillCaseTest,
                         testing::Values(SkillCase{"Triangle", game::DrawType::Triangle, "Skill1", 0, "Fx_skill_1"},
                                         SkillCase{"TriangleDown", game::DrawType::TriangleDown, "Skill2", 2, "Fx_skill_2"},
                                         SkillCase{"Circle", game::DrawType::Circle, "Skill3", 0, "Fx_skill_3"}),
                         [](const testing::TestParamInfo<SkillCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerSkillTest, TheSlamLandsItsEffect1Point7AheadOfTheModel) {
    fighter->SkillTriangleDown();
    engine::GameObject* fx = nullptr;
    Vec3 expected{0};
    for (int i = 0; i < 60 && !fx; ++i) {
        Frames(1);
        // The spot is worked out in the same frame in which the effect is found, because the model
        // follows its anchor and may have moved a frame later. With the root at the origin facing
        // +z, the effect belongs at z = 1.7.
        if (model->skillList[2]->gameObject().activeSelf()) {
            fx = Effect("Fx_skill_2");
            engine::Transform* root = model->rootRT.get();
            expected = root->position() + root->forward() * 1.7f;
        }
    }
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(glm::distance(fx->transform().position(), expected), 0, 1e-3f);
    // The slam's volume covers that spot on the ground.
    Vec3 volume = model->skillList[2]->transform().position();
    // Height is left out on purpose of the comparison: the volume and the effect need to agree
    // only on the ground plane, to within 0.05.
    EXPECT_NEAR(volume.x - expected.x, 0, 0.05f);
    EXPECT_NEAR(volume.z - expected.z, 0, 0.05f);
}

struct DamageCase {
    BonusType bonus;
    // Damage x 1.25 as an int: 10 x 1.25 = 12.5 arrives as 12, and with the gloves 20 x 1.25 = 25.
    int damage;
};

class SkillDamageTest : public PlayerSkillTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SkillDamageTest, AnEnemyBodyInTheVolumeIsHitOnceAndPushedAwayFromTheModel) {
    // The bonus comes before the cast so that the blow is dealt with the changed Damage.
    fighter->SetBonusEffect(GetParam().bonus);
    MessageCounter atk(SendType::PlayerATK);
    // The two bodies stand half a unit to either side of the volume's centre, one on the enemies'
    // layer and one on the fighter's. Both are in reach, so the single PlayerATK counted below
    // shows that the layer decides and that the enemy is not hit again while it stays inside.
    engine::Rigidbody* enemy = Dummy(model->skillList[0]->transform().position() + Vec3(0, 0, 0.5f));
    Dummy(model->skillList[0]->transform().position() - Vec3(0, 0, 0.5f), "Player_1");
    Frames(1);
    fighter->SkillTriangle();
    // Forty frames are about two thirds of a second, enough to get past the blow; the test does
    // not wait for the skill to end.
    for (int i = 0; i < 40; ++i) Frames(1);
    ASSERT_EQ(atk.count, 1) << "the fighter's own layer is never hit";
    EXPECT_EQ(game::Arg<engine::GameObject*>(atk.last, 0), &enemy->gameObject());
    EXPECT_EQ(game::Arg<int>(atk.last, 1), GetParam().damage);
    Vec3 away = enemy->transform().position() - model->transform().position();
    // A positive dot product accepts any push within 90 degrees of straight away, so the exact
    // direction and strength may change without breaking this test.
    EXPECT_GT(glm::dot(enemy->velocity(), away), 0) << "pushed away from the model";
}

INSTANTIATE_TEST_SUITE_P(Bonuses, SkillDamageTest,
                         testing::Values(DamageCase{BonusType::None, 12}, DamageCase{BonusType::IncreasingGloves, 25}));

TEST_F(PlayerSkillTest, ObjectsWithoutABodyAreNotHit) {
    MessageCounter atk(SendType::PlayerATK);
    engine::GameObject* wall = scene().CreateObject("Wall");
    // The handler is called directly, once with an object that has no Rigidbody and once with
    // null; it must ignore both without posting a hit.
    fighter->OnTriggerStaty(wall);
    fighter->OnTriggerStaty(nullptr);
    EXPECT_EQ(atk.count, 0);
}

TEST_F(PlayerSkillTest, AHeldWeaponHidesWithTheSkinAndComesBackOnItsLayer) {
    fighter->SetWeapon(EnemyWeaponType::BaseBall);
    engine::GameObject& weapon = fighter->colliderProxy->gameObject();
    MessageCounter complete(SendType::SkillComplete);
    fighter->SkillCirecle();
    EXPECT_EQ(weapon.layer(), Layer("Hide"));
    for (engine::Transform* child : weapon.transform().children()) EXPECT_EQ(child->gameObject().layer(), Layer("Hide"));
    RunUntilComplete(complete, 0, 3);
    // The weapon goes back to its own layer and not to Default, where the skin goes. Its direct
    // children are checked as well, since a layer is set per object and a forgotten child would
    // stay hidden.
    EXPECT_EQ(weapon.layer(), Layer("PlayerWeapon"));
    for (engine::Transform* child : weapon.transform().children()) {
        EXPECT_EQ(child->gameObject().layer(), Layer("PlayerWeapon"));
    }
}

TEST_F(PlayerSkillTest, ASkillCutShortByClearingTheFighterNeverCompletesOnIt) {
    MessageCounter complete(SendType::SkillComplete);
    fighter->SkillCirecle();
    Frames(10);
    // Ten frames into the clip the model is active and its completion still pending. The lines
    // below keep using `model`, so clearing the fighter must hide the model and not destroy it.
    fighter->ClearData();
    EXPECT_FALSE(model->gameObject().activeSelf());
    // Longer than the longest clip of 1.2 s, so a completion that had survived the clearing would
    // have arrived by now.
    Run(1.5f);
    EXPECT_EQ(complete.count, 0);
    EXPECT_EQ(fighter->State, game::RoleState::None) << "the cleared view stays cleared";
}

// ---- bonuses -----------------------------------------------------------------------------------

TEST_F(PlayerSkillTest, InvulnerabilityShowsTheBubbleAndStrongSkinAndIgnoresHits) {
    fighter->SetBonusEffect(BonusType::Invulnerability);
    EXPECT_TRUE(fighter->skillProxy->EffectStrong->activeSelf());
    EXPECT_EQ(fighter->SR->sharedMaterial(), fighter->matStrong);
    EXPECT_EQ(fighter->matStrong->name, "charStrong");
    // Both ways of taking damage are tried, the plain hit and the trap, since each must respect
    // the bonus.
    fighter->BeAtk(50);
    fighter->BeTrapAtk(Vec3(0), 50, 1);
    EXPECT_EQ(fighter->Blood(), game::PlayerMgr::DEFAULT_PLAYER_BLOOD);
}

TEST_F(PlayerSkillTest, BigGlovesDoubleBothGlovesAndTheDamage) {
    fighter->SetBonusEffect(BonusType::IncreasingGloves);
    EXPECT_EQ(fighter->Damage, 20);
    ASSERT_EQ(fighter->boxsList.size(), 2u);
    for (const auto& glove : fighter->boxsList) EXPECT_FLOAT_EQ(glove->transform().localScale().x, 2);
}

TEST_F(PlayerSkillTest, TheRandomWeaponComesFromTheSeededGeneratorAndIsNeverTheAxe) {
    std::set<EnemyWeaponType> seen;
    // The seeds are fixed, so the outcome is the same on each run. Forty draws make it very likely
    // that all six weapons turn up, but a change in how random numbers are drawn could still alter
    // the set.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        fighter->SetBonusEffect(BonusType::RandomWeapon);
        EnemyWeaponType first = fighter->weaponType;
        ASSERT_NE(fighter->colliderProxy.get(), nullptr);
        fighter->colliderProxy->Break();
        // Seeding comes after Break, so whatever random numbers breaking the weapon might use
        // cannot shift the second pick.
        engine::Random::Seed(seed);
        fighter->SetBonusEffect(BonusType::RandomWeapon);
        EXPECT_EQ(fighter->weaponType, first) << "seed " << seed;
        fighter->colliderProxy->Break();
        EXPECT_NE(first, EnemyWeaponType::DoubleAxe);
        EXPECT_NE(first, EnemyWeaponType::None);
        seen.insert(first);
    }
    EXPECT_EQ(seen.size(), 6u) << "each of the six weapons can come";
}

}  // namespace
}  // namespace player_test
