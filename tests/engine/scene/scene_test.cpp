/*
 * Exercises the scene graph: lifecycle callbacks and their order, activity inherited from parents,
 * deferred and immediate destruction, transforms, routines, and lookups by name, path or type.
 * Components write their callbacks to a shared log, so order is checked by comparing whole lists
 * of strings. World placement, activity and the per-type lists are remembered between calls, so
 * several tests ask, change the hierarchy and ask again; a stale answer would show only on the
 * second read. Destroy takes full effect at FlushDestroyed, DestroyImmediate within the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Records every lifecycle callback as "name:Callback" in one shared journal.
struct Journal : Component {
    Journal(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Awake() override { log_->push_back(tag_ + ":Awake"); }
    void OnEnable() override { log_->push_back(tag_ + ":OnEnable"); }
    void Start() override { log_->push_back(tag_ + ":Start"); }
    void Update() override { log_->push_back(tag_ + ":Update"); }
    void OnDisable() override { log_->push_back(tag_ + ":OnDisable"); }
    void OnDestroy() override { log_->push_back(tag_ + ":OnDestroy"); }
    // Borrowed, not owned: it has to outlive the component, whose OnDisable and OnDestroy still
    // write to it.
    std::vector<std::string>* log_;
    std::string tag_;
};

class SceneTest : public testing::Test {
protected:
    std::vector<std::string> log;  // declared first: the scene's teardown still writes to it
    Scene scene;
};

TEST_F(SceneTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<Journal>(&log, "a");
    // The first pass calls Start and then Update; the second calls Update alone.
    scene.RunUpdate();
    scene.RunUpdate();
    scene.Destroy(go);
    EXPECT_EQ(scene.objectCount(), 1u) << "Destroy waits for the end of the frame";
    scene.FlushDestroyed();
    EXPECT_EQ(scene.objectCount(), 0u);
    std::vector<std::string> want = {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update", "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(log, want);
}

TEST_F(SceneTest, DeactivationCascadesAndReactivationDoesNotAwakeAgain) {
    GameObject* parent = scene.CreateObject("p");
    GameObject* child = scene.CreateObject("c", &parent->transform());
    child->AddComponent<Journal>(&log, "c");
    // Switching off the parent changes what the child inherits but not its own flag, which is why
    // activeHierarchy and activeSelf differ below.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    // Awake appears once although the object was enabled twice; only OnEnable and OnDisable
    // repeat.
    std::vector<std::string> want = {"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"};
    EXPECT_EQ(log, want);
}

TEST_F(SceneTest, ComponentOnInactiveObjectAwakesOnlyWhenActivated) {
    GameObject* go = scene.CreateObject("a");
    go->SetActive(false);
    // The component is attached but gets no callback yet; Awake is held back until the object is
    // first active.
    go->AddComponent<Journal>(&log, "a");
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    std::vector<std::string> want = {"a:Awake", "a:OnEnable"};
    EXPECT_EQ(log, want);
}

TEST_F(SceneTest, ConstructingTreeAwakesOnlyWhenFinished) {
    GameObject* root = scene.CreateObject("root");
    // The flag holds back callbacks for the whole subtree, including objects created under it
    // later, so no component wakes in a half-built tree.
    root->SetConstructing(true);
    GameObject* child = scene.CreateObject("child", &root->transform());
    child->AddComponent<Journal>(&log, "child");
    EXPECT_TRUE(log.empty());
    root->SetConstructing(false);
    std::vector<std::string> want = {"child:Awake", "child:OnEnable"};
    EXPECT_EQ(log, want);
}

TEST_F(SceneTest, HandlesReadNoneAfterDestructionNotBefore) {
    GameObject* go = scene.CreateObject("a");
    auto* c = go->AddComponent<Journal>(&log, "a");
    // A Ref does not keep its target alive; it turns false once the target is destroyed, where a
    // raw pointer would dangle.
    Ref<GameObject> objRef(go);
    Ref<Journal> compRef(c);
    scene.Destroy(go);
    EXPECT_TRUE(objRef) << "still alive until the end of the frame";
    scene.FlushDestroyed();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.get(), nullptr);
}

TEST_F(SceneTest, DestroyImmediateInvalidatesAtOnceAndTakesChildren) {
    GameObject* parent = scene.CreateObject("p");
    GameObject* child = scene.CreateObject("c", &parent->transform());
    child->AddComponent<Journal>(&log, "c");
    Ref<GameObject> childRef(child);
    // The child goes with its parent and its callbacks run inside this call, so no FlushDestroyed
    // is needed before the checks.
    scene.DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.roots().size(), 0u);
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    // Adds a component from within Update, so the set of components grows while the pass is going
    // through it.
    struct Spawner : Component {
        std::vector<std::string>* log;
        void Update() override {
            // Done once only; otherwise the second pass would add another component and its
            // callbacks would end up last in the log.
            if (!done) gameObject().AddComponent<Journal>(log, "late");
            done = true;
        }
        bool done = false;
    };
    GameObject* go = scene.CreateObject("a");
    // The log is set after the component is added, which works because Update is first called by
    // RunUpdate below.
    go->AddComponent<Spawner>()->log = &log;
    scene.RunUpdate();
    // Awake and OnEnable run inside AddComponent, but neither Start nor Update may follow in the
    // same pass.
    std::vector<std::string> afterFirst = {"late:Awake", "late:OnEnable"};
    EXPECT_EQ(log, afterFirst);
    scene.RunUpdate();
    EXPECT_EQ(log.back(), "late:Update");
}

TEST_F(SceneTest, FindByPathAndSceneFindByName) {
    GameObject* root = scene.CreateObject("Root");
    GameObject* blood = scene.CreateObject("Blood", &root->transform());
    GameObject* fill = scene.CreateObject("imgFill", &blood->transform());
    // The path is relative and leaves out the starting object's own name; an empty path gives the
    // starting transform itself.
    EXPECT_EQ(root->transform().Find("Blood/imgFill"), &fill->transform());
    EXPECT_EQ(root->transform().Find("Blood/missing"), nullptr);
    EXPECT_EQ(root->transform().Find(""), &root->transform());
    EXPECT_EQ(scene.Find("imgFill"), fill);
    blood->SetActive(false);
    // imgFill's own flag is still on; being inactive through its parent is enough to hide it.
    EXPECT_EQ(scene.Find("imgFill"), nullptr) << "inactive objects are not found by name";
}

TEST_F(SceneTest, ReparentKeepsWorldOrLocalPlacement) {
    GameObject* a = scene.CreateObject("a");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetRotation(math::Euler(0, 90, 0));
    GameObject* b = scene.CreateObject("b");
    b->transform().SetPosition({10, 0, 5});

    // With true the world placement stays and the local one is recomputed. The offset from a is
    // (0, 0, 5) in world space.
    b->transform().SetParent(&a->transform(), true);
    Vec3 world = b->transform().position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.z, 5, 1e-4);
    // Left-handed: yaw 90 maps local +z onto world +x, so world +z is local -x.
    EXPECT_NEAR(b->transform().localPosition().x, -5, 1e-4);

    GameObject* c = scene.CreateObject("c");
    c->transform().SetLocalPosition({0, 0, 1});
    // With false the local (0, 0, 1) stays; a's yaw turns it into (1, 0, 0), and adding a's x of
    // 10 gives 11.
    c->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(c->transform().position().x, 11, 1e-4);
}

// The world placement composed from the locals up the chain, without any cached state.
struct Composed {
    Vec3 position{0};
    // The w component comes first, so this is the identity rotation.
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};
// Recurses to the root and composes on the way back down: the local position is scaled by the
// parent, then rotated, then offset. A parent at (1, 0, 0) with yaw 90 puts a child at local (0,
// 0, 2) at world (3, 0, 0).
Composed Compose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    Composed p = Compose(*t.parent());
    // Scales are multiplied per component and ignore rotation, so a turned child under an uneven
    // scale gets an approximation; hence the comparison with lossyScale.
    return {p.position + p.rotation * (p.scale * t.localPosition()), glm::normalize(p.rotation * t.localRotation()),
            p.scale * t.localScale()};
}

// A world placement read once is kept; every change that moves it must be seen by a later read,
// on the changed transform and on every descendant.
TEST_F(SceneTest, WorldPlacementFollowsEveryChangeUpTheChain) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture; the transforms are handed in
        // because each case builds its own scene.
        void (*change)(Transform& a, Transform& b, Transform& c, Transform& other);
    };
    const Case cases[] = {
        {"root moved", [](Transform& a, Transform&, Transform&, Transform&) { a.SetPosition({3, 1, -2}); }},
        {"root turned", [](Transform& a, Transform&, Transform&, Transform&) { a.SetRotation(math::Euler(10, 80, 0)); }},
        {"root scaled", [](Transform& a, Transform&, Transform&, Transform&) { a.SetLocalScale({2, 1, 3}); }},
        {"middle local position", [](Transform&, Transform& b, Transform&, Transform&) { b.SetLocalPosition({0, 4, 0}); }},
        {"middle local rotation", [](Transform&, Transform& b, Transform&, Transform&) { b.SetLocalRotation(math::Euler(0, 0, 45)); }},
        {"middle euler", [](Transform&, Transform& b, Transform&, Transform&) { b.SetLocalEulerAngles({30, 0, 0}); }},
        {"middle pose restored", [](Transform&, Transform& b, Transform&, Transform&) {
             b.RestoreLocalPose({1, 2, 3}, math::Euler(0, 30, 0));
         }},
        {"middle world placement", [](Transform&, Transform& b, Transform&, Transform&) {
             // Sets world values, so the locals must be derived from a's placement; Compose later
             // rebuilds the world from those locals.
             b.SetPositionAndRotation({-1, 0, 7}, math::Euler(0, -60, 0));
         }},
        {"leaf reparented keeping local", [](Transform&, Transform&, Transform& c, Transform& other) {
             c.SetParent(&other, false);
         }},
        {"middle reparented keeping world", [](Transform&, Transform& b, Transform&, Transform& other) {
             b.SetParent(&other, true);
         }},
        {"middle detached keeping local", [](Transform&, Transform& b, Transform&, Transform&) { b.SetParent(nullptr, false); }},
        {"new parent moved after reparenting", [](Transform&, Transform&, Transform& c, Transform& other) {
             c.SetParent(&other, false);
             (void)c.position();
             // c was just read under its new parent, so its cache is full again and this move has
             // to reach it through the new link.
             other.SetPosition({0, -5, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new scene for each case, so one change can't affect the next.
        Scene s;
        Transform& a = s.CreateObject("a")->transform();
        Transform& b = s.CreateObject("b", &a)->transform();
        Transform& c = s.CreateObject("c", &b)->transform();
        Transform& other = s.CreateObject("other")->transform();
        a.SetPosition({1, 0, 0});
        a.SetRotation(math::Euler(0, 90, 0));
        b.SetLocalPosition({0, 0, 2});
        // Under a's yaw of 90 this offset becomes (1, 0, -0.5) in world space; added to b at (3,
        // 0, 0) it puts c near (4, 0, -0.5) before the change.
        c.SetLocalPosition({0.5f, 0, 1});
        c.SetLocalRotation(math::Euler(0, 20, 0));
        other.SetPosition({0, 10, 0});
        other.SetRotation(math::Euler(90, 0, 0));
        for (Transform* t : {&a, &b, &c, &other}) (void)t->position();  // fill every cache first
        k.change(a, b, c, other);
        for (Transform* t : {&a, &b, &c, &other}) {
            Composed want = Compose(*t);
            // Compared exactly, without a tolerance, so Transform must do the same arithmetic in
            // the same order as Compose. Reordering either formula can fail here through rounding
            // alone.
            EXPECT_EQ(t->position(), want.position) << t->gameObject().name();
            EXPECT_EQ(t->rotation(), want.rotation) << t->gameObject().name();
            EXPECT_EQ(t->lossyScale(), want.scale) << t->gameObject().name();
        }
    }
}

TEST_F(SceneTest, ReparentingUnderOwnChildIsRefused) {
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", &a->transform());
    // Accepting this would close a loop in the parent chain, and any walk to the root, such as
    // Compose, would never end. The call leaves both links as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(SceneTest, RoutinesStopWhenHostObjectIsDeactivated) {
    GameObject* go = scene.CreateObject("a");
    auto* host = go->AddComponent<Journal>(&log, "a");
    int steps = 0;
    // The loop never finishes by itself, so a running count of zero can only come from the host's
    // deactivation.
    auto body = [](int* s) -> Routine {
        for (;;) {
            ++*s;
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(body(&steps), "loop");
    EXPECT_EQ(steps, 1) << "a routine runs at once up to its first wait";
    go->SetActive(false);
    // A new frame makes the NextFrame wait due; without it the step count would stay at 1 even if
    // the routine were still alive.
    Time::BeginFrame(0.016f);
    scene.RunRoutines();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

// Activity and the per-type lists are kept between changes: each case asks first (so the answer
// is remembered), changes the hierarchy, and asks again.
TEST_F(SceneTest, ActivityFollowsEveryHierarchyChangeAfterItWasAsked) {
    struct Case {
        const char* name;
        void (*change)(GameObject& grandparent, GameObject& parent, GameObject& child, GameObject& off);
        bool childActive;
    };
    const Case cases[] = {
        {"grandparent off", [](GameObject& g, GameObject&, GameObject&, GameObject&) { g.SetActive(false); }, false},
        {"parent off and on", [](GameObject&, GameObject& p, GameObject&, GameObject&) { p.SetActive(false); p.SetActive(true); }, true},
        {"moved under an inactive object", [](GameObject&, GameObject&, GameObject& c, GameObject& off) { c.transform().SetParent(&off.transform()); }, false},
        {"parent moved under an inactive object", [](GameObject&, GameObject& p, GameObject&, GameObject& off) { p.transform().SetParent(&off.transform()); }, false},
        {"parent under construction", [](GameObject&, GameObject& p, GameObject&, GameObject&) { p.SetConstructing(true); }, false},
        {"grandparent off, child taken to the root", [](GameObject& g, GameObject&, GameObject& c, GameObject&) {
             g.SetActive(false);
             // Leaving the inactive chain makes the child active again, since as a root only its
             // own flag counts.
             c.transform().SetParent(nullptr);
         }, true},
    };
    for (const Case& k : cases) {
        Scene local;
        GameObject* grandparent = local.CreateObject("g");
        GameObject* parent = local.CreateObject("p", &grandparent->transform());
        GameObject* child = local.CreateObject("c", &parent->transform());
        GameObject* off = local.CreateObject("off");
        off->SetActive(false);
        // Besides checking the starting state, this query makes the scene remember an answer that
        // the change must then invalidate.
        ASSERT_TRUE(child->activeInHierarchy()) << k.name;
        k.change(*grandparent, *parent, *child, *off);
        EXPECT_EQ(child->activeInHierarchy(), k.childActive) << k.name;
    }
}

// Adds nothing to its base, so only its type tells the two apart in the lookups below.
struct LoudJournal : Journal {
    using Journal::Journal;
};

TEST_F(SceneTest, FindObjectsOfTypeSeesComponentsComeAndGoAfterItWasAsked) {
    GameObject* a = scene.CreateObject("a");
    auto* first = a->AddComponent<Journal>(&log, "first");
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(), std::vector<Journal*>{first});
    GameObject* b = scene.CreateObject("b");
    auto* loud = b->AddComponent<LoudJournal>(&log, "loud");
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(), (std::vector<Journal*>{first, loud})) << "a subclass counts, in creation order";
    EXPECT_EQ(scene.FindObjectsOfType<LoudJournal>(), std::vector<LoudJournal*>{loud});
    // Inactive objects are left out by default; passing true brings them back in.
    b->SetActive(false);
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(), std::vector<Journal*>{first});
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(true), (std::vector<Journal*>{first, loud}));
    // Destroys the component alone; its object a stays in the scene.
    scene.Destroy(first);
    scene.FlushDestroyed();
    EXPECT_EQ(scene.FindObjectOfType<Journal>(true), loud);
    scene.DestroyImmediate(b);
    EXPECT_EQ(scene.FindObjectOfType<Journal>(true), nullptr) << "gone at once, before the frame's end";
    // The flush comes after an immediate destruction and must not bring the component back into
    // the kept list.
    scene.FlushDestroyed();
    EXPECT_TRUE(scene.FindObjectsOfType<Journal>(true).empty());
}

TEST_F(SceneTest, KeptListsFollowAdditionsOnEitherSideOfACompaction) {
    auto* gone = scene.CreateObject("a")->AddComponent<Journal>(&log, "gone");
    auto* kept = scene.CreateObject("b")->AddComponent<Journal>(&log, "kept");
    // Run once before the changes, so the update pass and the type lookup below have already built
    // what they keep.
    scene.RunUpdate();
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(), (std::vector<Journal*>{gone, kept}));
    scene.Destroy(gone);
    // Added while "gone" is marked but not yet removed, so the flush shortens a list that has
    // grown since it was last read. "after" is then added to the shortened list.
    auto* before = scene.CreateObject("c")->AddComponent<Journal>(&log, "before");
    scene.FlushDestroyed();
    auto* after = scene.CreateObject("d")->AddComponent<Journal>(&log, "after");
    EXPECT_EQ(scene.FindObjectsOfType<Journal>(), (std::vector<Journal*>{kept, before, after}));
    log.clear();
    scene.RunUpdate();
    std::vector<std::string> updates;
    for (const std::string& line : log) {
        // The newcomers also log Start in this pass, so only the Update entries are kept for
        // comparing order.
        if (line.ends_with(":Update")) updates.push_back(line);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"kept:Update", "before:Update", "after:Update"}));
}

// Only LateUpdate of the per-frame callbacks; everything else is the base's.
struct LateOnly : Component {
    // Having no Update or FixedUpdate, this component must still get its Start and stay in the
    // late pass.
    explicit LateOnly(std::vector<std::string>* log) : log_(log) {}
    void Start() override { log_->push_back("late:Start"); }
    void LateUpdate() override { log_->push_back("late:LateUpdate"); }
    std::vector<std::string>* log_;
};

TEST_F(SceneTest, PassesKeepCallingEveryComponentThatHasTheCallback) {
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<LateOnly>(&log);
    go->AddComponent<Journal>(&log, "j");
    for (int frame = 0; frame < 3; ++frame) {
        scene.RunFixedUpdate();
        scene.RunUpdate();
        scene.RunLateUpdate();
        // Created after the second frame's passes, so "k" wakes at once but starts only in the
        // third frame.
        if (frame == 1) scene.CreateObject("b")->AddComponent<Journal>(&log, "k");
    }
    // Frame one runs from late:Start to the first LateUpdate, with both Starts ahead of any
    // Update. Frame two adds one Update and one LateUpdate, then k wakes. In frame three k:Start
    // precedes even j:Update, and updates follow creation order. RunFixedUpdate adds no entry of
    // its own, as neither type overrides FixedUpdate.
    std::vector<std::string> want = {"j:Awake", "j:OnEnable", "late:Start", "j:Start", "j:Update", "late:LateUpdate",
                                     "j:Update", "late:LateUpdate", "k:Awake", "k:OnEnable",
                                     "k:Start", "j:Update", "k:Update", "late:LateUpdate"};
    EXPECT_EQ(log, want);
}

}  // namespace
}  // namespace engine
