// The passes call only the components they called last frame until something changes whether a
// component can be called; these cases change it between frames and in the middle of a pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// Notes each FixedUpdate and Update as "tag:F" / "tag:U"; a hook may act during its own call.
struct Ticker : Component {
    Ticker(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void FixedUpdate() override {
        log_->push_back(tag_ + ":F");
        if (onFixed) onFixed();
    }
    void Update() override { log_->push_back(tag_ + ":U"); }
    std::vector<std::string>* log_;
    std::string tag_;
    std::function<void()> onFixed;
};

class ScenePassesTest : public testing::Test {
protected:
    Ticker* Add(const std::string& tag) {
        GameObject* go = scene.CreateObject(tag);
        return go->AddComponent<Ticker>(&log, tag);
    }
    // One frame's fixed step; what it called.
    std::vector<std::string> Fixed() {
        log.clear();
        scene.RunFixedUpdate();
        return log;
    }
    using Calls = std::vector<std::string>;

    std::vector<std::string> log;
    Scene scene;
};

TEST_F(ScenePassesTest, AComponentTheLastPassSkippedIsCalledOnceItCanBe) {
    struct Case {
        const char* name;
        std::function<void(Ticker&)> off, on;
    };
    const Case cases[] = {
        {"its object deactivated", [](Ticker& t) { t.gameObject().SetActive(false); },
         [](Ticker& t) { t.gameObject().SetActive(true); }},
        {"disabled", [](Ticker& t) { t.SetEnabled(false); }, [](Ticker& t) { t.SetEnabled(true); }},
        {"its parent deactivated",
         [this](Ticker& t) {
             GameObject* parent = scene.CreateObject("parent");
             t.transform().SetParent(&parent->transform(), false);
             parent->SetActive(false);
         },
         [](Ticker& t) { t.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker* a = Add(std::string("a-") + c.name);
        Ticker* b = Add(std::string("b-") + c.name);
        Fixed();
        c.off(*b);
        EXPECT_EQ(Fixed(), Calls{a->tag_ + ":F"});
        EXPECT_EQ(Fixed(), Calls{a->tag_ + ":F"}) << "the list of those called, kept";
        c.on(*b);
        EXPECT_EQ(Fixed(), (Calls{a->tag_ + ":F", b->tag_ + ":F"}));
        c.off(*b);
        EXPECT_EQ(Fixed(), Calls{a->tag_ + ":F"}) << "and off again";
        a->gameObject().SetActive(false);  // out of the next case's way
        b->gameObject().SetActive(false);
    }
}

// What a callback changes holds for the rest of its pass, as it did when every pass looked at
// every component.
TEST_F(ScenePassesTest, ACallbackWakingOrStoppingALaterComponentTakesEffectInThatPass) {
    Ticker* a = Add("a");
    Ticker* b = Add("b");
    Ticker* c = Add("c");
    b->gameObject().SetActive(false);
    Fixed();
    EXPECT_EQ(Fixed(), (Calls{"a:F", "c:F"}));
    a->onFixed = [&] { b->gameObject().SetActive(true); };
    EXPECT_EQ(Fixed(), (Calls{"a:F", "b:F", "c:F"})) << "woken by an earlier one";
    a->onFixed = [&] { b->SetEnabled(false); };
    EXPECT_EQ(Fixed(), (Calls{"a:F", "c:F"})) << "stopped by an earlier one";
    a->onFixed = [&] { b->SetEnabled(true); };
    EXPECT_EQ(Fixed(), (Calls{"a:F", "b:F", "c:F"})) << "enabled by an earlier one";
    a->onFixed = [&] { c->SetEnabled(false); };
    EXPECT_EQ(Fixed(), (Calls{"a:F", "b:F"})) << "the last one stopped";
    a->onFixed = nullptr;
    c->SetEnabled(true);
    EXPECT_EQ(Fixed(), (Calls{"a:F", "b:F", "c:F"}));
}

// A component destroyed and another made in its stead leave the list as long as it was.
TEST_F(ScenePassesTest, AListAsLongAsBeforeAfterACompactionIsLookedAtAgain) {
    Ticker* a = Add("a");
    Add("b");
    Fixed();
    Fixed();
    scene.Destroy(&a->gameObject());
    scene.FlushDestroyed();
    Ticker* d = Add("d");
    d->gameObject().SetActive(false);
    Add("e");
    EXPECT_EQ(Fixed(), (Calls{"b:F", "e:F"}));
    EXPECT_EQ(Fixed(), (Calls{"b:F", "e:F"}));
    d->gameObject().SetActive(true);
    EXPECT_EQ(Fixed(), (Calls{"b:F", "d:F", "e:F"}));
}

}  // namespace
}  // namespace engine
