/*
 * Checks when two UiAction values count as equal and which listeners a UiEvent runs when a target
 * has been destroyed or the list changes during a call. Equality carries over to the last test,
 * where RemoveListener drops the entries that equal its argument. Listeners count or record their
 * calls, and the expectations read those records.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/ui_event.h"

namespace engine {
namespace {

struct Listener : Component {
    int a = 0, b = 0;
    void OnA() { ++a; }
    void OnB() { ++b; }
};

TEST(UiActionTest, EqualWhenTargetAndMethodMatch) {
    Scene& scene = Scene::Current();
    Listener* x = scene.CreateObject("x")->AddComponent<Listener>();
    Listener* y = scene.CreateObject("y")->AddComponent<Listener>();
    auto lambda = [] {};
    UiAction<> fromLambda(lambda);
    UiAction<> copy = fromLambda;
    EXPECT_TRUE(UiAction<>(x, &Listener::OnA) == UiAction<>(x, &Listener::OnA));
    EXPECT_FALSE(UiAction<>(x, &Listener::OnA) == UiAction<>(x, &Listener::OnB));
    EXPECT_FALSE(UiAction<>(x, &Listener::OnA) == UiAction<>(y, &Listener::OnA));
    EXPECT_TRUE(fromLambda == copy);
    EXPECT_FALSE(fromLambda == UiAction<>(lambda)) << "two separately built lambdas are different listeners";
}

TEST(UiActionTest, DestroyedTargetIsNotCalled) {
    Scene& scene = Scene::Current();
    GameObject* o = scene.CreateObject("x");
    Listener* x = o->AddComponent<Listener>();
    UiEvent<> onClick;
    onClick.AddListener(UiAction<>(x, &Listener::OnA));
    onClick.Invoke();
    EXPECT_EQ(x->a, 1);
    scene.DestroyImmediate(o);  // memory stays until the frame ends; the call must not happen
    onClick.Invoke();
    EXPECT_EQ(x->a, 1);
}

TEST(UiEventTest, InvokeRunsTheListenersThereWereWhenItStarted) {
    UiEvent<int> e;
    std::vector<int> calls;
    UiAction<int> second([&calls](int v) { calls.push_back(v * 10); });
    // Changes the event from inside its own Invoke. Invoke(1) still records 1 and then 10, because
    // removing second and adding the new lambda count only from the next call on.
    UiAction<int> adder([&](int v) {
        calls.push_back(v);
        e.RemoveListener(second);
        e.AddListener(UiAction<int>([&calls](int w) { calls.push_back(w * 100); }));
    });
    e.AddListener(adder);
    e.AddListener(second);
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 10}));
    // Leaves just the lambda added during the first call, so Invoke(2) records 2 * 100 = 200 and
    // no 20.
    e.RemoveListener(adder);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 200}));
    e.AddListener(second);
    e.AddListener(second);
    e.RemoveListener(second);
    EXPECT_EQ(e.ListenerCount(), 1u) << "removal takes every equal listener";
}

}  // namespace
}  // namespace engine
