/*
 * Tests the path from template JSON to live objects. Template::Parse or Assets::Load turns the
 * text into a tree of nodes or reports errors with file and field, and Instantiate then builds the
 * objects, sets fields, resolves references and lets Awake run. The tests cover the node keys and
 * field kinds, the exact error messages, references by path and index, nested templates with
 * overrides, and the order of lifecycle calls. Project layers, the content root and the probe
 * journal are global state, which the fixture sets up for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/temp_content.h"
#include "engine/assets/probe_components.h"
#include "engine/scene/layers.h"

namespace engine {
namespace {

using probes::Probe;
using testing_content::LogCapture;
using testing_content::TempContent;

class TemplateTest : public testing::Test {
protected:
    void SetUp() override {
        // Layer names such as "Player_1" and the list of known tags come from the project's
        // settings, so they must be loaded before a template is parsed.
        Layers::Load(std::string(FF_SOURCE_DIR) + "/content/ProjectSettings.json");
        probes::Journal().clear();
    }
    // Layers are global, so they are reset for the tests that follow.
    void TearDown() override { Layers::Reset(); }

    // The path is only a label and no file has to exist there. It starts the error messages and
    // gives a nameless root the name "Player".
    std::shared_ptr<Template> Parse(const std::string& text, std::vector<std::string>* errors = nullptr) {
        return Template::Parse(text, "Prefab/Role/Player.json", errors);
    }

    TempContent content;
    LogCapture log;
    Scene scene;
};

TEST_F(TemplateTest, ReadsEveryNodeKeyAndFieldKind) {
    // The template refers to this material by its path, so the file must exist before the template
    // is instantiated.
    content.Write("Materials/skin.json", R"({"color": "#ff000080", "shader": "unlit"})");
    // Several keys have a short form: a single number for scale covers the three axes, three
    // numbers for rotation are Euler degrees while four are a quaternion, and a tint of three
    // numbers gets alpha 1. The turn value has length 2 on purpose, to show that it is normalised.
    auto tpl = Parse(R"({
        "name": "Hero", "layer": "Player_1", "tag": "CanBeGrabbed", "active": true,
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "components": [{"type": "TestProbe", "mass": 2.5, "count": -4, "flag": true, "label": "p",
                        "size": [1, 2], "offset": [0, 1, 0], "turn": [0, 0, 0, 2], "tint": [0.5, 0.25, 1],
                        "mood": "Angry", "weights": [1, 2.5], "words": ["a", "b"], "material": "Materials/skin"},
                       {"type": "TestOther", "value": 7, "enabled": false}],
        "children": [{"name": "Arm", "layer": 4, "active": false, "rotation": [0, 0, 0, 1], "scale": [1, 2, 3]}]
    })");
    ASSERT_TRUE(tpl);
    GameObject* hero = Instantiate(*tpl, scene, nullptr);
    EXPECT_EQ(hero->name(), "Hero");
    EXPECT_EQ(hero->layer(), Layers::NameToLayer("Player_1"));
    EXPECT_EQ(hero->tag(), "CanBeGrabbed");
    EXPECT_NEAR(hero->transform().localPosition().z, 3, 1e-5);
    EXPECT_NEAR(hero->transform().localScale().y, 2, 1e-5);
    // Compared as an angle between rotations, since the components may differ slightly by
    // rounding.
    EXPECT_NEAR(math::Angle(hero->transform().localRotation(), math::Euler(0, 90, 0)), 0, 1e-3);

    auto* p = hero->GetComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->mass, 2.5f);
    EXPECT_EQ(p->count, -4);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->size, Vec2(1, 2));
    EXPECT_NEAR(glm::length(p->turn), 1, 1e-5) << "quaternions are normalised";
    EXPECT_EQ(p->tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(p->mood, probes::Mood::Angry);
    EXPECT_EQ(p->weights, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(p->material);
    EXPECT_EQ(p->material->shader, ShaderKind::Unlit);
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(p->material->color.a, 128 / 255.0f, 1e-4);

    auto* other = hero->GetComponent<probes::Other>();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->value, 7) << "properties go through the setter";
    // "enabled" is accepted beside the registered fields although neither probe type registers it.
    EXPECT_FALSE(other->enabled());

    GameObject& arm = hero->transform().GetChild(0)->gameObject();
    EXPECT_EQ(arm.layer(), 4);
    EXPECT_FALSE(arm.activeSelf());
    // Three numbers scale the axes one by one, in contrast to the single number on the root.
    EXPECT_EQ(arm.transform().localScale(), Vec3(1, 2, 3));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(TemplateTest, RootWithoutNameTakesTheFileName) {
    auto tpl = Parse("{}");
    ASSERT_TRUE(tpl);
    // The name comes from the file part of the path, without folders and extension.
    EXPECT_EQ(tpl->root.name, "Player");
}

// A text paired with the first error it must cause. Partial matching serves messages whose wording
// goes on after the part that matters here, such as the details of a JSON syntax error.
struct BadCase {
    const char* text;
    const char* error;  // the whole message, or a part of it when partial
    bool partial = false;
};

TEST_F(TemplateTest, BadFilesGiveThePathAndTheFieldAndNoTemplate) {
    // Errors read as file, then field path, then message. Indices start at 0 and count entries of
    // whatever type, so the fourth component is components[3] although a different type stands
    // between the probes. Numbers are checked for kind as well as range: 1.5 is no integer, and
    // 3000000000 is above the 32-bit maximum of 2147483647. A reference must name an existing
    // object that has a component of the field's type.
    const std::vector<BadCase> cases = {
        {R"({"components": [{"type": "TestProbe"}, {"type": "TestProbe"}, {"type": "TestOther"},
                            {"type": "TestProbe", "mass": "heavy"}]})",
         "Prefab/Role/Player.json: components[3].mass: expected number"},
        {"{\"name\": ", "Prefab/Role/Player.json: not valid JSON", true},
        {"[1, 2]", "Prefab/Role/Player.json: expected an object (a template node)"},
        {R"({"colour": 1})", "Prefab/Role/Player.json: colour: unknown key"},
        {R"({"components": [{"type": "Rocket"}]})", "Prefab/Role/Player.json: components[0].type: unknown component type 'Rocket'"},
        {R"({"components": [{"mass": 1}]})", "Prefab/Role/Player.json: components[0].type: expected the component's type name"},
        {R"({"components": [{"type": "TestProbe", "speed": 1}]})", "Prefab/Role/Player.json: components[0].speed: TestProbe has no field 'speed'"},
        {R"({"components": [{"type": "TestProbe", "count": 1.5}]})", "Prefab/Role/Player.json: components[0].count: expected integer"},
        {R"({"components": [{"type": "TestProbe", "count": 3000000000}]})", "components[0].count: expected an integer in the 32-bit range", true},
        {R"({"components": [{"type": "TestProbe", "weights": [1, "x"]}]})", "Prefab/Role/Player.json: components[0].weights[1]: expected number"},
        {R"({"components": [{"type": "TestProbe", "mood": "Sad"}]})", R"(components[0].mood: expected one of "Calm", "Angry")", true},
        {R"({"components": [{"type": "TestProbe", "mood": 1}]})", "components[0].mood: expected one of", true},
        {R"({"components": [{"type": "TestProbe", "tint": "#12345"}]})", "components[0].tint: expected [r, g, b]", true},
        {R"({"components": [{"type": "TestProbe", "turn": [0, 0, 0, 0]}]})", "components[0].turn: expected a non-zero quaternion", true},
        {R"({"components": [{"type": "TestProbe", "enabled": 1}]})", "components[0].enabled: expected true or false", true},
        {R"({"components": [{"type": "TestProbe", "target": 5}]})", "components[0].target: expected a path in this template", true},
        {R"({"components": [{"type": "TestProbe", "target": "Nope"}]})", "Prefab/Role/Player.json: components[0].target: no object at 'Nope' in this template"},
        {R"({"components": [{"type": "TestProbe", "buddy": "A"}], "children": [{"name": "A", "components": [{"type": "TestOther"}]}]})",
         "Prefab/Role/Player.json: components[0].buddy: no TestProbe on 'A'"},
        {R"({"components": [{"type": "TestProbe", "buddy": {"path": "", "index": 1}}]})", "components[0].buddy: no TestProbe #1 on ''", true},
        {R"({"components": [{"type": "TestProbe", "targets": ["", "B/C"]}]})", "components[0].targets[1]: no object at 'B/C'", true},
        {R"({"components": [{"type": "TestProbe", "material": 3}]})", "components[0].material: expected the resource path of a material", true},
        {R"({"layer": "Lava"})", "Prefab/Role/Player.json: layer: unknown layer 'Lava'"},
        {R"({"layer": 32})", "Prefab/Role/Player.json: layer: expected a layer name or an index 0-31"},
        {R"({"position": [1, 2]})", "Prefab/Role/Player.json: position: expected [x, y, z]"},
        {R"({"rotation": [1, 2, "3"]})", "rotation: expected [x, y, z] Euler degrees or [x, y, z, w]", true},
        {R"({"scale": true})", "Prefab/Role/Player.json: scale: expected [x, y, z]"},
        {R"({"children": [{}, {"children": [{}, {"active": "yes"}]}]})", "Prefab/Role/Player.json: children[1].children[1].active: expected true or false"},
        {R"({"children": {}})", "Prefab/Role/Player.json: children: expected a list of nodes"},
        {R"({"children": [3]})", "Prefab/Role/Player.json: children[0]: expected an object (a template node)"},
        {R"({"template": "Prefab/Missing"})", "template: no template at 'Prefab/Missing'", true},
        {R"({"template": 4})", "Prefab/Role/Player.json: template: expected the resource path of a template"},
        {R"({"overrides": {"Ghost": {"name": "x"}}})", "Prefab/Role/Player.json: overrides.Ghost: no object at 'Ghost'"},
        {R"({"children": [{"name": "A"}], "overrides": {"A": {"template": "x"}}})", "overrides.A.template: only a node itself can instance a template", true},
        {R"({"components": [{"type": "TestProbe", "buddy": {"path": "", "extra": 1}}]})", "components[0].buddy: extra: unknown key in a reference", true},
    };
    for (const BadCase& c : cases) {
        // Adds the JSON text to a failure message, since the loop would not show which case
        // failed.
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        // Without this, a line logged by an earlier case could satisfy the log check at the end of
        // the loop.
        log.lines.clear();
        EXPECT_FALSE(Parse(c.text, &errors));
        // Stops here when nothing was reported, because errors[0] below needs an entry.
        ASSERT_FALSE(errors.empty());
        if (c.partial) {
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(errors[0], c.error);
        }
        EXPECT_TRUE(log.Has(LogLevel::Error, errors[0])) << "every error reaches the log";
    }
}

TEST_F(TemplateTest, ReportsEveryErrorOfAFileNotJustTheFirst) {
    std::vector<std::string> errors;
    // Three faults, two on the root and one in its child. Parsing goes on after the first, so one
    // run shows an author the whole list.
    EXPECT_FALSE(Parse(R"({"name": 1, "active": 2, "children": [{"tag": 3}]})", &errors));
    ASSERT_EQ(errors.size(), 3u);
    // The child's error comes after those of the root's own keys, and its path leads through
    // children[0].
    EXPECT_EQ(errors[2], "Prefab/Role/Player.json: children[0].tag: expected text");
}

TEST_F(TemplateTest, UnknownTagWarnsButLoads) {
    // An unknown tag is kept as written and only warned about, whereas an unknown layer name makes
    // the file fail.
    auto tpl = Parse(R"({"tag": "Shiny"})");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->root.tag, "Shiny");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "tag 'Shiny' is not in the project's tags"));
}

TEST_F(TemplateTest, ReferencesResolveToTheirTargetsInTheNewTree) {
    // Shows the ways to write a reference. A path starts at the template root, with "" and "."
    // both meaning the root itself; an object with "path" and "index" picks among several
    // components of one type; and "node" lists child positions, so [0, 0] is the first child of
    // the first child. A null entry stays in its list as an empty reference.
    auto tpl = Parse(R"({
        "name": "Root",
        "components": [{"type": "TestProbe", "label": "root", "target": "Body/Hand", "buddy": "Body",
                        "targets": ["", "Body", null], "buddies": [{"path": "Body", "index": 1}, "Body/Hand"]}],
        "children": [
            {"name": "Body", "components": [{"type": "TestProbe", "label": "body0"}, {"type": "TestOther"},
                                            {"type": "TestProbe", "label": "body1", "target": {"node": [0, 0]}}],
             "children": [{"name": "Hand", "components": [{"type": "TestProbe", "label": "hand", "buddy": "."}]}]},
            {"name": "Body", "components": [{"type": "TestProbe", "label": "second body"}]}
        ]})");
    ASSERT_TRUE(tpl);
    GameObject* root = Instantiate(*tpl, scene, nullptr);
    GameObject& body = root->transform().GetChild(0)->gameObject();
    GameObject& hand = body.transform().GetChild(0)->gameObject();
    auto* r = root->GetComponent<Probe>();
    EXPECT_EQ(r->target.get(), &hand);
    ASSERT_TRUE(r->buddy);
    // Two children are called Body, and the second can not be reached by this name.
    EXPECT_EQ(r->buddy->label, "body0") << "a path names the first sibling of that name";
    ASSERT_EQ(r->targets.size(), 3u);
    EXPECT_EQ(r->targets[0].get(), root);
    EXPECT_EQ(r->targets[1].get(), &body);
    EXPECT_FALSE(r->targets[2]);
    ASSERT_EQ(r->buddies.size(), 2u);
    // On Body the probe "body1" is the third component, but the second of type TestProbe, so it
    // has index 1.
    EXPECT_EQ(r->buddies[0]->label, "body1") << "index counts components of the field's type only";
    EXPECT_EQ(r->buddies[1]->label, "hand");
    // The second probe on Body is the one that used the child positions [0, 0], which lead to
    // Hand.
    EXPECT_EQ(body.GetComponents<Probe>()[1]->target.get(), &hand);
    EXPECT_EQ(hand.GetComponent<Probe>()->buddy->label, "root") << "\".\" is the template root";
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndKeepTheirReferencesInside) {
    // Its references, "Hand" and "", are written from the arm's point of view. They must still
    // hold when the arm becomes a child in another file.
    content.Write("Prefab/Test/Arm.json", R"({
        "name": "Arm", "position": [1, 0, 0],
        "components": [{"type": "TestProbe", "label": "arm", "mass": 1, "target": "Hand"},
                       {"type": "TestProbe", "label": "arm2"}],
        "children": [{"name": "Hand", "components": [{"type": "TestProbe", "label": "hand", "buddy": ""}]}]})");
    // Instances the arm twice, once plainly and once with changes. Keys on the instancing node
    // itself change the arm's root, while "overrides" reaches nodes further down by their path.
    // The extension in the template path is optional. The body's own references may point into the
    // instances, and even at a child added to one of them.
    content.Write("Prefab/Test/Body.json", R"({
        "name": "Body",
        "components": [{"type": "TestProbe", "label": "body", "targets": ["Left/Hand", "Right/Hand", "Right/Extra"]}],
        "children": [
            {"template": "Prefab/Test/Arm", "name": "Left"},
            {"template": "Prefab/Test/Arm.json", "name": "Right", "position": [-1, 0, 0], "active": false,
             "components": [{"type": "TestProbe", "mass": 5}, {"type": "TestProbe", "label": "arm2 changed"},
                            {"type": "TestOther", "value": 9}],
             "children": [{"name": "Extra"}],
             "overrides": {"Hand": {"name": "Hand", "scale": 3, "components": [{"type": "TestProbe", "label": "right hand"}]}}}
        ]})");
    auto tpl = Assets::Load<Template>("Prefab/Test/Body");
    ASSERT_TRUE(tpl);
    // Body, Left and its Hand, Right and its Hand, and the added Extra make six.
    EXPECT_EQ(tpl->NodeCount(), 6u);
    GameObject* body = Instantiate(*tpl, scene, nullptr);
    GameObject& left = body->transform().GetChild(0)->gameObject();
    GameObject& right = body->transform().GetChild(1)->gameObject();
    EXPECT_EQ(left.name(), "Left");
    EXPECT_EQ(left.transform().localPosition(), Vec3(1, 0, 0)) << "the instanced root keeps its own placement";
    // The instancing node gives a position of its own here, which replaces the arm's [1, 0, 0].
    EXPECT_EQ(right.transform().localPosition(), Vec3(-1, 0, 0));
    EXPECT_FALSE(right.activeSelf());

    auto leftProbes = left.GetComponents<Probe>();
    auto rightProbes = right.GetComponents<Probe>();
    // Still two: both probe entries of the override went into existing probes, in order, and did
    // not add new ones.
    ASSERT_EQ(rightProbes.size(), 2u);
    EXPECT_FLOAT_EQ(leftProbes[0]->mass, 1);
    EXPECT_FLOAT_EQ(rightProbes[0]->mass, 5) << "the override merges into the first probe";
    EXPECT_EQ(rightProbes[0]->label, "arm") << "fields not overridden stay";
    EXPECT_EQ(rightProbes[1]->label, "arm2 changed") << "the second entry of a type goes to the second component";
    ASSERT_TRUE(right.GetComponent<probes::Other>()) << "an entry beyond the existing ones adds a component";
    EXPECT_EQ(right.GetComponent<probes::Other>()->value, 9);

    GameObject& leftHand = left.transform().GetChild(0)->gameObject();
    // The arm's own child comes before the added one, so Hand is still at index 0.
    GameObject& rightHand = right.transform().GetChild(0)->gameObject();
    EXPECT_EQ(leftProbes[0]->target.get(), &leftHand) << "references inside an instance stay inside it";
    EXPECT_EQ(rightProbes[0]->target.get(), &rightHand);
    EXPECT_EQ(leftHand.GetComponent<Probe>()->buddy.get(), leftProbes[0]) << "\"\" in the arm file is the arm's root";
    // The label is replaced through the path "Hand" in "overrides", and the left hand is not
    // affected by it.
    EXPECT_EQ(rightHand.GetComponent<Probe>()->label, "right hand");
    EXPECT_EQ(rightHand.transform().localScale(), Vec3(3));

    auto* b = body->GetComponent<Probe>();
    ASSERT_EQ(b->targets.size(), 3u);
    // "Left/Hand" uses the name given by the instancing node, not the name "Arm" from the arm's
    // file.
    EXPECT_EQ(b->targets[0].get(), &leftHand);
    EXPECT_EQ(b->targets[1].get(), &rightHand);
    EXPECT_EQ(b->targets[2]->name(), "Extra");
    EXPECT_EQ(log.Errors(), 0);
}

// The two files instance each other, so loading A needs B, which needs A again. The load must
// notice that A is already in progress, or it would go round without end.
TEST_F(TemplateTest, TemplatesInstancingThemselvesFailWithoutLooping) {
    content.Write("Prefab/Loop/A.json", R"({"children": [{"template": "Prefab/Loop/B"}]})");
    content.Write("Prefab/Loop/B.json", R"({"children": [{"template": "Prefab/Loop/A"}]})");
    EXPECT_FALSE(Assets::Load<Template>("Prefab/Loop/A"));
    // The message lists the whole chain, from the first file back to itself, so the loop can be
    // found when several files take part.
    EXPECT_TRUE(log.Has(LogLevel::Error, "Prefab/Loop/A.json: instances itself (Prefab/Loop/A.json -> Prefab/Loop/B.json -> Prefab/Loop/A.json)"));
    // Neither the requested file nor the one in between stays in the cache after the failure.
    EXPECT_EQ(Assets::CachedCount(), 0u);
}

TEST_F(TemplateTest, AwakeRunsAfterTheWholeTreeWithFieldsAndReferencesIsSet) {
    // The root refers to B, its last child, and A refers to its later sibling. These names can
    // only appear in the Awake lines if the objects, fields and references were complete before
    // the first Awake ran.
    auto tpl = Parse(R"({
        "name": "Root",
        "components": [{"type": "TestProbe", "label": "root", "target": "B", "buddy": "B"}],
        "children": [
            {"name": "A", "components": [{"type": "TestProbe", "label": "a", "buddy": "B"}]},
            {"name": "Off", "active": false, "components": [{"type": "TestProbe", "label": "off"}]},
            {"name": "B", "components": [{"type": "TestProbe", "label": "b", "target": ""}]}
        ]})");
    ASSERT_TRUE(tpl);
    GameObject* root = Instantiate(*tpl, scene, nullptr);
    // The order follows the tree from the root down: root, A, then B. Off lies between A and B but
    // writes nothing yet.
    std::vector<std::string> want = {
        "root:Awake target=B buddy=b", "root:OnEnable", "a:Awake target=none buddy=b", "a:OnEnable",
        "b:Awake target=Root buddy=none", "b:OnEnable"};
    EXPECT_EQ(probes::Journal(), want) << "pre-order, each component's Awake then OnEnable; inactive ones wait";
    // Cleared so that the next comparison sees only what the activation causes.
    probes::Journal().clear();
    // Find also reaches a child that is inactive.
    root->transform().Find("Off")->gameObject().SetActive(true);
    EXPECT_EQ(probes::Journal(), (std::vector<std::string>{"off:Awake target=none buddy=none", "off:OnEnable"}));
}

TEST_F(TemplateTest, InstancesUnderAnInactiveParentWaitForItsActivation) {
    auto tpl = Parse(R"({"components": [{"type": "TestProbe", "label": "x"}]})");
    ASSERT_TRUE(tpl);
    GameObject* parent = scene.CreateObject("parent");
    // Must come before Instantiate, since the parent's state at that time decides whether Awake
    // runs at once or waits.
    parent->SetActive(false);
    GameObject* x = Instantiate(*tpl, scene, &parent->transform());
    // The template itself is active, so it is the parent alone that holds back the Awake call.
    EXPECT_TRUE(probes::Journal().empty());
    EXPECT_EQ(x->transform().parent(), &parent->transform());
    // Activating the parent makes up for the delay, with the same Awake and OnEnable order as an
    // instance that starts out active.
    parent->SetActive(true);
    EXPECT_EQ(probes::Journal(), (std::vector<std::string>{"x:Awake target=none buddy=none", "x:OnEnable"}));
}

TEST_F(TemplateTest, MissingAssetFieldWarnsAndKeepsTheDefault) {
    // A path to a material that does not exist is only worth a warning, and the template still
    // loads. A value of the wrong kind, such as a number, is an error and gives no template.
    auto tpl = Parse(R"({"components": [{"type": "TestProbe", "material": "Materials/none", "mass": 3}]})");
    ASSERT_TRUE(tpl);
    GameObject* go = Instantiate(*tpl, scene, nullptr);
    auto* p = go->GetComponent<Probe>();
    EXPECT_FALSE(p->material);
    // The field after the missing asset is still applied.
    EXPECT_FLOAT_EQ(p->mass, 3);
    // The warning gives the file, the node's name, then type and field. The node is "Player"
    // because the template has no name of its own.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Prefab/Role/Player.json: Player: TestProbe.material: no material at 'Materials/none'; left at its default"));
}

}  // namespace
}  // namespace engine
