/*
 * Checks what Instantiate does when it copies a live object tree instead of a template.
 * BuildLiveTree makes a small tree whose probes refer to objects inside it, to an object outside
 * it and to nothing; the tests copy it and compare where the references of the copy lead. They
 * also cover values changed at run time, assets held by pointer, inactive and disabled state,
 * destroyed targets and a component type that is not registered. The probes write to a shared
 * journal, which shows the state a copy was in when its Awake ran.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/probe_components.h"
#include "engine/assets/temp_content.h"

namespace engine {
namespace {

using probes::Probe;
using testing_content::LogCapture;

class CloneTest : public testing::Test {
protected:
    // The journal is one static list for the whole program, so lines from an earlier test would
    // otherwise still be in it.
    void SetUp() override { probes::Journal().clear(); }

    // root (probe "root" -> hand, -> outside) / arm (probe "arm" buddy root) / hand
    GameObject* BuildLiveTree() {
        // Made as a separate object and not under Root, so a copy of Root does not include it.
        outside = scene.CreateObject("Outside");
        outsideProbe = outside->AddComponent<Probe>();
        outsideProbe->label = "outside";
        GameObject* root = scene.CreateObject("Root");
        root->transform().SetLocalPosition({5, 0, 0});
        GameObject* arm = scene.CreateObject("Arm", &root->transform());
        GameObject* hand = scene.CreateObject("Hand", &arm->transform());
        hand->SetLayer(3);
        hand->SetTag("Player");
        hand->transform().SetLocalEulerAngles({0, 45, 0});
        auto* r = root->AddComponent<Probe>();
        r->label = "root";
        r->mass = 42;  // changed at run time: the copy takes the live value
        r->target = hand;
        // One target inside the tree, one outside and one empty: the copy must redirect the first,
        // keep the second and keep the third as an empty slot.
        r->targets = {arm, outside, nullptr};
        auto* a = arm->AddComponent<Probe>();
        a->label = "arm";
        a->buddy = r;
        // The second entry is the probe itself, so its copy must refer to the copied probe.
        a->buddies = {outsideProbe, a};
        arm->AddComponent<probes::Other>()->value = 3;
        // This type has no registration, so the copy lacks it and a warning names it.
        hand->AddComponent<probes::Unlisted>();
        arm->SetActive(true);
        return root;
    }

    LogCapture log;
    Scene scene;
    GameObject* outside = nullptr;
    Probe* outsideProbe = nullptr;
};

TEST_F(CloneTest, InternalReferencesPointAtTheCopyAndExternalOnesStay) {
    GameObject* root = BuildLiveTree();
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* copy = Instantiate(*root, &parent->transform());
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_EQ(copy->transform().localPosition(), Vec3(5, 0, 0)) << "local placement is kept";

    // Children keep their order in the copy, so Arm and Hand are reached by index, just as in the
    // original.
    GameObject& arm = copy->transform().GetChild(0)->gameObject();
    GameObject& hand = arm.transform().GetChild(0)->gameObject();
    auto* r = copy->GetComponent<Probe>();
    auto* a = arm.GetComponent<Probe>();
    EXPECT_FLOAT_EQ(r->mass, 42);
    EXPECT_EQ(r->target.get(), &hand);
    ASSERT_EQ(r->targets.size(), 3u);
    EXPECT_EQ(r->targets[0].get(), &arm);
    EXPECT_EQ(r->targets[1].get(), outside);
    EXPECT_FALSE(r->targets[2]);
    EXPECT_EQ(a->buddy.get(), r);
    ASSERT_EQ(a->buddies.size(), 2u);
    EXPECT_EQ(a->buddies[0].get(), outsideProbe);
    EXPECT_EQ(a->buddies[1].get(), a);
    EXPECT_EQ(arm.GetComponent<probes::Other>()->value, 3);
    EXPECT_EQ(hand.layer(), 3);
    EXPECT_EQ(hand.tag(), "Player");
    // Compared as the angle between the two rotations, which allows for rounding in the single
    // components.
    EXPECT_NEAR(math::Angle(hand.transform().localRotation(), math::Euler(0, 45, 0)), 0, 1e-3);

    EXPECT_FALSE(hand.GetComponent<probes::Unlisted>());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "component type TestUnlisted is not registered"));

    // The original is untouched by the copy.
    auto* original = root->GetComponent<Probe>();
    // Hand's parent is Arm and Arm's parent is Root, so going up twice from the target must end at
    // the original root.
    EXPECT_EQ(original->target->transform().parent()->parent(), &root->transform());
}

TEST_F(CloneTest, CopyOfACopyStaysSelfContainedAndSharesAssets) {
    GameObject* root = BuildLiveTree();
    auto material = std::make_shared<Material>();
    material->name = "runtime";  // made in code, so it has no path: held by pointer
    root->GetComponent<Probe>()->material = material;
    GameObject* first = Instantiate(*root);
    GameObject* second = Instantiate(*first);
    // With no path to load it by, the material can only carry over as the same shared pointer.
    EXPECT_EQ(second->GetComponent<Probe>()->material, material);
    GameObject& hand = second->transform().GetChild(0)->GetChild(0)->gameObject();
    EXPECT_EQ(second->GetComponent<Probe>()->target.get(), &hand);
    // Had the second copy kept a reference into the first, destroying the first would leave that
    // reference empty.
    scene.DestroyImmediate(first);
    EXPECT_TRUE(second->GetComponent<Probe>()->target) << "the second copy owes nothing to the first";
}

TEST_F(CloneTest, CopyRunsAwakeOnceItsReferencesAreSet) {
    GameObject* root = BuildLiveTree();
    // Building the tree can write lines of its own; clearing them makes index 0 the first line of
    // the copy.
    probes::Journal().clear();
    Instantiate(*root);
    ASSERT_GE(probes::Journal().size(), 4u);
    EXPECT_EQ(probes::Journal()[0], "root:Awake target=Hand buddy=none");
    // Index 1 is the root's OnEnable line, so the arm's Awake comes third. Its buddy already reads
    // "root", which shows that both the reference and the label were set before Awake.
    EXPECT_EQ(probes::Journal()[2], "arm:Awake target=none buddy=root");
}

TEST_F(CloneTest, InactiveAndDisabledStateIsCopied) {
    GameObject* root = BuildLiveTree();
    // The object's active state and the component's enabled state are separate flags, so one of
    // each is switched off before copying.
    root->transform().GetChild(0)->gameObject().SetActive(false);
    root->GetComponent<Probe>()->SetEnabled(false);
    GameObject* copy = Instantiate(*root);
    EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(copy->GetComponent<Probe>()->enabled());
}

TEST_F(CloneTest, ReferenceToADestroyedTargetCopiesAsNone) {
    GameObject* root = BuildLiveTree();
    // Destroyed before the copy is made, so the original holds references whose target is gone.
    scene.DestroyImmediate(outside);
    GameObject* copy = Instantiate(*root);
    // The lists keep their length: a dead reference becomes an empty slot, so later entries do not
    // shift.
    ASSERT_EQ(copy->GetComponent<Probe>()->targets.size(), 3u);
    EXPECT_FALSE(copy->GetComponent<Probe>()->targets[1]);
    ASSERT_EQ(copy->transform().GetChild(0)->gameObject().GetComponent<Probe>()->buddies.size(), 2u);
    EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().GetComponent<Probe>()->buddies[0]);
}

}  // namespace
}  // namespace engine
