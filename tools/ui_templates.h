// The interface templates: the window layouts (content/ui/Win_*.json), the mask, the close
// area and the advertisement panel (content/ui/Prefab/), and the interface root with its four
// layer canvases (content/ui/UIRoot.json). Laid out on the 750-unit portrait canvas.
// tools/make_ui_templates.cpp writes them; a unit test regenerates them and compares the text.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

namespace layout {

using J = nlohmann::ordered_json;

// Serves both as fractions of the parent (anchors, pivots) and as canvas units (positions, sizes),
// so the compiler can't catch two swapped arguments in the helpers below.
struct V2 {
    double x, y;
};

// The members are doubles, so whole numbers reach the file with a decimal point: 750 is written as
// 750.0.
inline J Pair(V2 v) { return J::array({v.x, v.y}); }

// A rectangle anchored at one point of its parent (fractions), centred on its pivot.
inline J At(V2 anchor, V2 pos, V2 size, V2 pivot = {0.5, 0.5}) {
    // Both anchors are the same point, so sizeDelta is the full size of the rectangle whatever the
    // parent measures. J keeps insertion order, so the order of these keys is also their order in
    // the file text.
    return J{{"type", "RectTransform"},
             {"anchorMin", Pair(anchor)},
             {"anchorMax", Pair(anchor)},
             {"pivot", Pair(pivot)},
             {"sizeDelta", Pair(size)},
             {"anchoredPosition", Pair(pos)}};
}
inline J Centre(V2 pos, V2 size) { return At({0.5, 0.5}, pos, size); }
// Covers the whole parent.
inline J Stretch() {
    // With the anchors on opposite corners, sizeDelta is added to the parent's size instead of
    // being the size itself; zero means an exact fit.
    return J{{"type", "RectTransform"},
             {"anchorMin", Pair({0, 0})},
             {"anchorMax", Pair({1, 1})},
             {"pivot", Pair({0.5, 0.5})},
             {"sizeDelta", Pair({0, 0})},
             {"anchoredPosition", Pair({0, 0})}};
}

// Covers the parent and reaches past the portrait canvas, so on a wider screen it also covers
// the world beside the canvas (masks, close areas, the touch area, the advertisement).
inline J PastTheCanvas() {
    J rect = Stretch();
    // On stretched anchors this is extra size, shared evenly around the centred pivot: 2000 units
    // past each edge, so a 750-wide parent gives a 4750-wide rectangle.
    rect["sizeDelta"] = Pair({4000, 4000});
    return rect;
}

// Raycast is off by default so that decoration lets a press through to what lies behind it. Pass
// true for button faces and for panels that must stop presses.
inline J Sprite(const std::string& name, bool raycast = false, const std::string& color = "#ffffffff") {
    return J{{"type", "UiImage"}, {"sprite", "Atlas/UI/" + name}, {"color", color}, {"raycastTarget", raycast}};
}
// An image without a sprite. With alpha 00 it is an invisible touch area, with a higher alpha a
// flat tint.
inline J Plain(const std::string& color, bool raycast) {
    return J{{"type", "UiImage"}, {"color", color}, {"raycastTarget", raycast}};
}
// Wrapping is always off, so a longer text needs a wider box or a smaller font size.
inline J Label(const std::string& text, double size, const std::string& color = "#ffffffff", bool bold = true) {
    return J{{"type", "Text"}, {"text", text},    {"color", color}, {"fontSize", size},
             {"alignment", "MiddleCenter"}, {"bold", bold}, {"wrap", false}};
}
inline J ButtonC() { return J{{"type", "Button"}}; }
inline J Spin(double degreesPerSecond) { return J{{"type", "UiSpin"}, {"degreesPerSecond", degreesPerSecond}}; }
inline J Pulse(double amplitude, double period) {
    return J{{"type", "UiPulse"}, {"amplitude", amplitude}, {"period", period}};
}

// The rect always becomes the first component, ahead of the ones passed in. The "children" key is
// left out when there are none, so leaf nodes stay short in the file.
inline J Node(const std::string& name, J rect, std::vector<J> components = {}, std::vector<J> children = {}) {
    J node{{"name", name}, {"layer", "UI"}};
    J comps = J::array({std::move(rect)});
    for (auto& c : components) comps.push_back(std::move(c));
    node["components"] = std::move(comps);
    if (!children.empty()) node["children"] = J(std::move(children));
    return node;
}

// Text with a dark copy a few units below it, for titles over busy backgrounds.
inline std::vector<J> ShadowedLabel(const std::string& name, V2 anchor, V2 pos, V2 size, const std::string& text,
                                    double fontSize, const std::string& color) {
    // Five percent of the font size, at least 2.5, rounded to half units. Sizes 28 and 30 both get
    // 2.5; size 110 gets 5.5.
    double drop = std::round(std::max(2.5, fontSize * 0.05) * 2) / 2;  // grows with the text
    // Positive y is up, so subtracting moves the copy down. At size 110 the shadow sits 3.3 to the
    // right and 5.5 below.
    V2 shadowPos{pos.x + drop * 0.6, pos.y - drop};
    // The shadow comes first and the text second. Callers add the two by index or in a loop and
    // rely on this order.
    return {Node(name + "Shadow", At(anchor, shadowPos, size), {Label(text, fontSize, "#1b1f3bcc")}),
            Node(name, At(anchor, pos, size), {Label(text, fontSize, color)})};
}

inline J WindowRoot(const std::string& window, J info, std::vector<J> children, double scale = 1.0) {
    // The outer node holds the WindowInfo and a component whose type is the window's own name. The
    // visible parts sit one level deeper, under "Root", so part i is reached as children[0], then
    // children[i].
    J root = Node("Win_" + window, Stretch(), {std::move(info), J{{"type", window}}},
                  {Node("Root", Stretch(), {}, std::move(children))});
    // The key is written only when it differs from 1, so windows of normal scale have no "scale"
    // entry.
    if (scale != 1.0) root["scale"] = scale;
    return root;
}

// The mask flag comes before closeOnEmpty here, though the JSON lists them the other way round.
// Both are bools, so a swap at a call site compiles silently.
inline J Info(const std::string& windowType, const std::string& anim, int group, bool mask = false,
              bool closeOnEmpty = false) {
    return J{{"type", "WindowInfo"}, {"windowType", windowType}, {"animType", anim},
             {"closeOnEmpty", closeOnEmpty}, {"mask", mask}, {"group", group}};
}

// ---- windows ----

inline J LoadingWindow() {
    // The logo and glove share the anchor height 0.62, and the spinner and its text share 0.3, so
    // each pair stays together when the screen height changes. The text is 90 below the spinner:
    // half heights of 48 and 30 leave a gap of 12.
    std::vector<J> children{
        Node("bg", Stretch(), {Sprite("loadingBg", true)}),
        Node("glove", At({0.5, 0.62}, {170, 175}, {190, 190}), {Sprite("iconGlove"), Pulse(0.06, 0.8)}),
        Node("logo", At({0.5, 0.62}, {0, 0}, {680, 230}), {Sprite("logo"), Pulse(0.02, 2.0)}),
        Node("spinner", At({0.5, 0.3}, {0, 0}, {96, 96}), {Sprite("spinner"), Spin(-240)}),
        Node("txtLoading", At({0.5, 0.3}, {0, -90}, {600, 60}), {Label("LOADING...", 40)}),
        Node("txtTip", At({0.5, 0}, {0, 90}, {700, 44}),
             {Label("Tip: draw a circle or a triangle to cast a skill", 26, "#ffffffcc", false)}),
    };
    // Index 1 is the glove, so a node inserted before it in the list would take the rotation
    // instead.
    children[1]["rotation"] = J::array({0, 0, -25});  // the glove swings in
    return WindowRoot("LoadingWindow", Info("Normal", "None", 1), std::move(children));
}

// Builds one card centred at x in its row: the button with icon and title, the pill beneath it and
// the active badge. Callers place the cards 235 apart; at 210 wide that leaves gaps of 25.
inline J Offer(const std::string& name, double x, const std::string& icon, const std::string& title) {
    std::vector<J> label = ShadowedLabel("name", {0.5, 0.5}, {0, -78}, {200, 40}, title, 28, "#ffffffff");
    // The pill below the card belongs to the card's button: a press on it reaches "btn".
    J pillHit = Node("pillHit", Centre({0, -150}, {180, 56}), {Plain("#00000000", true)});
    J btn = Node("btn", Centre({0, 0}, {210, 280}), {Sprite("bgUnChoose", true), ButtonC()},
                 {Node("icon", Centre({0, 28}, {128, 128}), {Sprite(icon)}), label[0], label[1], std::move(pillHit)});
    // The visible pill is a sibling of "btn" and has the same rectangle as "pillHit", so move or
    // resize both together. Its images don't take raycasts, which lets the press go through to
    // "pillHit". Inside, the icon spans -76 to -28 and the label -28 to 72, so they meet without
    // overlapping.
    J txt = Node("txt", Centre({0, -150}, {180, 56}), {Sprite("adTag")},
                 {Node("iconAd", Centre({-52, 1}, {48, 48}), {Sprite("iconAd")}),
                  Node("label", Centre({22, 1}, {100, 40}), {Label("FREE", 30)})});
    // Sits on the card's top right corner and sticks out a little: its right edge is at 116
    // against the card's 105, its top at 160 against 140.
    J active = Node("iconActive", Centre({80, 124}, {72, 72}), {Sprite("iconActive")});
    return Node(name, Centre({x, 0}, {210, 280}), {}, {std::move(btn), std::move(txt), std::move(active)});
}

inline J MainWindow() {
    // Just above the cards, clear of the fighter standing behind the window.
    std::vector<J> title = ShadowedLabel("title", {0.5, 1}, {0, -80}, {700, 44}, "BOOST YOUR FIGHTER", 30, "#ffffffff");
    // The pills reach below this row and below "boosts": their lower edge is 178 under the card
    // centre, which is 520 - 40 - 178 = 302 above the screen bottom. The start button's top edge
    // is at 190 + 75 = 265, so 37 units stay free between the two touch areas.
    J upgrade = Node("Upgrade", Centre({0, -40}, {750, 280}), {},
                     {Offer("Invulnerability", -235, "iconShield", "SHIELD"),
                      Offer("IncreasingGloves", 0, "iconGlove", "BIG GLOVES"),
                      Offer("RandomWeapon", 235, "iconWeapon", "WEAPON")});
    std::vector<J> boostsChildren{title[0], title[1], std::move(upgrade)};
    std::vector<J> children{
        Node("logo", At({0.5, 1}, {0, -190}, {680, 230}), {Sprite("logo"), Pulse(0.025, 2.0)}),
        Node("boosts", At({0.5, 0}, {0, 520}, {750, 400}), {}, std::move(boostsChildren)),
        Node("btnStart", At({0.5, 0}, {0, 190}, {440, 150}), {Sprite("btnStart", true), ButtonC(), Pulse(0.04, 1.1)},
             {Node("label", Centre({0, 8}, {400, 100}), {Label("FIGHT!", 64)})}),
        Node("txtTip", At({0.5, 0}, {0, 70}, {700, 40}),
             {Label("Draw on the screen to fling your fist", 26, "#ffffffdd", false)}),
        Node("btnSetting", At({1, 1}, {-62, -62}, {96, 96}), {Sprite("btnSettings", true), ButtonC()}),
    };
    return WindowRoot("MainWindow", Info("Normal", "None", 2), std::move(children));
}

inline J BattleWindow() {
    // The parts of the victory effect hang on the same anchor, so they keep their places around
    // the title on any screen height.
    std::vector<J> effect{
        Node("rays", At({0.5, 0.58}, {0, 0}, {900, 900}), {Sprite("winRays", false, "#ffffffd9"), Spin(25)}),
        Node("starLeft", At({0.5, 0.58}, {-230, 150}, {96, 96}), {Sprite("star"), Pulse(0.12, 0.7)}),
        Node("starRight", At({0.5, 0.58}, {240, 120}, {80, 80}), {Sprite("star"), Pulse(0.12, 0.9)}),
        Node("starTop", At({0.5, 0.58}, {20, 240}, {120, 120}), {Sprite("star"), Pulse(0.1, 0.8)}),
    };
    // Appended after the rays and stars, shadow before text, which keeps the title last in the
    // group.
    for (J& part : ShadowedLabel("txtWin", {0.5, 0.58}, {0, 0}, {720, 140}, "VICTORY!", 110, "#fff27aff")) {
        effect.push_back(std::move(part));
    }
    // The touch area "imgCtrl" covers the whole screen and is the one image here that takes
    // raycasts. An image added with raycast on would swallow the swipes that start on it.
    std::vector<J> children{
        Node("imgCtrl", PastTheCanvas(), {Plain("#00000000", true), J{{"type", "EventTrigger"}}}),
        Node("levelBg", At({0.5, 1}, {0, -110}, {320, 88}), {Sprite("levelBg")}),
        Node("txtLevel", At({0.5, 1}, {0, -110}, {320, 88}), {Label("Level 1", 50)}),
        Node("txtHint", At({0.5, 0}, {0, 60}, {700, 40}),
             {Label("Swipe to fling - circle or triangle for skills", 26, "#ffffffbb", false)}),
        Node("Effect_Win", Stretch(), {}, std::move(effect)),
        // The off-screen enemy arrows: "dir" is one arrow, pivoted at the screen centre; its
        // "imgArrow" points up and is pushed out along the turned vertical.
        Node("DirProxy", Stretch(), {J{{"type", "DirProxy"}}},
             {Node("dir", Centre({0, 0}, {100, 100}), {},
                   {Node("imgArrow", Centre({0, 0}, {84, 84}), {Sprite("dirArrow")})})}),
    };
    J root = WindowRoot("BattleWindow", Info("Normal", "None", 3), std::move(children));
    // Hides "Effect_Win" at the start: children[0] is "Root" and index 4 is the effect's place in
    // the list above. Keep the index in step when adding nodes; a wrong one hides another node,
    // and one past the end makes the JSON array grow with nulls instead of failing.
    root["children"][0]["children"][4]["active"] = false;
    return root;
}

inline J GameOverWindow() {
    // The window has a mask but does not close on an empty press, so "btnNext" is its one button.
    // The ribbon rises above the panel on purpose of its numbers: its top is at 405, the panel's
    // at 370.
    std::vector<J> children{
        Node("panel", Centre({0, -10}, {620, 760}), {Sprite("panelBg", true)}),
        Node("glow", Centre({0, 90}, {520, 520}), {Sprite("winRays", false, "#ffffff99"), Spin(20)}),
        Node("imgFace", Centre({0, 90}, {280, 280}), {Sprite("Success")}),
        Node("title", Centre({0, 330}, {600, 150}), {Sprite("ribbon")},
             {Node("txtDes", Centre({0, 9}, {400, 100}), {Label("YOU WIN!", 54)})}),
        Node("btnNext", Centre({0, -250}, {400, 130}), {Sprite("btnNext", true), ButtonC()},
             {Node("label", Centre({0, 6}, {380, 90}), {Label("CONTINUE", 50)})}),
    };
    // Starts at scale 0, so the first opening pops in like every later one.
    return WindowRoot("GameOverWindow", Info("Normal", "Scale", 4, true), std::move(children), 0.0);
}

// One switch of the settings window: icon, name, and the toggle button "btnSwitch".
inline J SwitchRow(const std::string& name, double y, const std::string& icon, const std::string& title) {
    // Offsets are from the row's centre: the icon ends at -136, the label runs from -131 to 59 and
    // the switch starts at 65. A longer title would run into the switch, as labels don't wrap.
    return Node(name, Centre({0, y}, {420, 96}), {},
                {Node("icon", Centre({-172, 0}, {72, 72}), {Sprite(icon)}),
                 Node("label", Centre({-36, 0}, {190, 56}), {Label(title, 30, "#3a3fc4ff")}),
                 Node("btnSwitch", Centre({140, 0}, {150, 76}), {Sprite("switchOn", true), ButtonC()})});
}

inline J SettingWindow() {
    // The panel takes raycasts because this window closes on an empty press: a tap between the
    // switches stops at the panel rather than counting as outside. The rows are 110 apart and 96
    // high, leaving 14 between them.
    std::vector<J> children{
        Node("panel", Centre({0, 0}, {496, 608}), {Sprite("panelBg", true)}),
        Node("title", Centre({0, 260}, {480, 120}), {Sprite("ribbon")},
             {Node("txtTitle", Centre({0, 7}, {320, 80}), {Label("SETTINGS", 44)})}),
        SwitchRow("music", 120, "iconMusic", "SOUND"),
        SwitchRow("vibrate", 10, "iconVibrate", "VIBRATION"),
        Node("txtName", Centre({0, -105}, {420, 50}), {Label("FLINGFIST", 40, "#3a3fc4ff")}),
        Node("txtVersion", Centre({0, -150}, {420, 36}), {Label("version 1.0", 26, "#5b5f80ff", false)}),
        Node("txtClose", Centre({0, -225}, {420, 40}), {Label("Tap outside to close", 28, "#5b5f80ff", false)}),
    };
    return WindowRoot("SettingWindow", Info("Modal", "ScaleAndAlpha", 0, true, true), std::move(children));
}

// ---- prefabs ----

inline J WindowClose() { return Node("WindowClose", PastTheCanvas(), {Plain("#00000000", true), ButtonC()}); }

// Takes raycasts so that presses don't reach what lies behind it, but has no button, so a press on
// it does nothing by itself. Alpha b3 is 179 of 255, about 70 percent dark.
inline J WindowMask() { return Node("WindowMask", PastTheCanvas(), {Plain("#0a0c1eb3", true)}); }

inline J AdPanel() {
    // The card has no image of its own; the dark backdrop on the outer node shows through and
    // stops the presses. The spinner and the countdown share one rectangle, so the number stands
    // inside the turning ring.
    J card = Node("Card", Centre({0, 0}, {640, 900}), {},
                  {Node("txtTitle", Centre({0, 380}, {520, 60}), {Label("REWARDED AD", 40)}),
                   Node("poster", Centre({0, 110}, {600, 420}), {Sprite("adPoster")}),
                   Node("txtBrand", Centre({0, -150}, {600, 70}), {Label("GEM GARDEN", 56, "#fff27aff")}),
                   Node("txtPitch", Centre({0, -210}, {600, 40}), {Label("Match gems. Grow flowers. Play free!", 28, "#ffffffcc", false)}),
                   Node("txtReward", Centre({0, -270}, {600, 44}), {Label("", 30)}),
                   Node("spinner", Centre({0, -360}, {96, 96}), {Sprite("spinner"), Spin(-200)}),
                   Node("txtCountdown", Centre({0, -360}, {96, 96}), {Label("3", 44)}),
                   Node("btnClose", Centre({280, 410}, {88, 88}), {Sprite("btnClose", true), ButtonC()})});
    return Node("AdPanel", PastTheCanvas(), {Plain("#05060fee", true)}, {std::move(card)});
}

inline J UIRoot() {
    // Built by hand instead of with Node, because Node would put a RectTransform first and these
    // nodes carry just a Canvas. The outer "layer" belongs to the node, the inner one names the
    // canvas layer.
    auto canvas = [](const std::string& name, const std::string& layer) {
        J node{{"name", name}, {"layer", "UI"}};
        node["components"] = J::array({J{{"type", "Canvas"}, {"layer", layer}, {"sortingOrder", 0}}});
        return node;
    };
    J root{{"name", "UIRoot"}, {"layer", "UI"}};
    // These values are the names of the child nodes below, so renaming a canvas means changing it
    // in both places.
    root["components"] = J::array({J{{"type", "UIRootTwoD"},
                                      {"normalCanvas", "NormalCanvas"},
                                      {"modalCanvas", "ModalCanvas"},
                                      {"tipCanvas", "TipsCanvas"},
                                      {"systemCanvas", "SystemCanvas"}}});
    root["children"] = J::array({canvas("NormalCanvas", "Normal"), canvas("ModalCanvas", "Modal"),
                                 canvas("TipsCanvas", "Tips"), canvas("SystemCanvas", "System")});
    return root;
}

// Two-space indentation like json.dump(2), but lists of plain values stay on one line.
inline void Pretty(const J& j, int indent, std::string& out) {
    auto pad = [&](int n) { out.append(static_cast<size_t>(n), ' '); };
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        // Counts along with the iterator just to tell the last entry, which gets no comma.
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            pad(indent + 2);
            // Dumping the key as a JSON string adds the quotes and any escapes.
            out += J(it.key()).dump() + ": ";
            Pretty(it.value(), indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "}";
        return;
    }
    if (j.is_array()) {
        // A single object or array inside is enough to put each element on its own line. So [0.5,
        // 0.5] stays on one line, while a components list is spread out. An empty array counts as
        // flat and gives [].
        bool flat = true;
        for (const auto& e : j) flat = flat && !e.is_structured();
        if (flat) {
            out += "[";
            for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            pad(indent + 2);
            Pretty(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "]";
        return;
    }
    // Strings, numbers, booleans and null end the recursion here.
    out += j.dump();
}

}  // namespace layout

struct TemplateFile {
    std::string path;  // relative to the content root
    std::string text;
};

// Every interface template, as the text of its file.
inline std::vector<TemplateFile> UiTemplateFiles() {
    using namespace layout;
    // Each window's file name repeats the root node name that WindowRoot builds, "Win_" plus the
    // window name; change them together. The result keeps the order of this list.
    std::vector<std::pair<std::string, J>> all{
        {"ui/Win_LoadingWindow.json", LoadingWindow()},
        {"ui/Win_MainWindow.json", MainWindow()},
        {"ui/Win_BattleWindow.json", BattleWindow()},
        {"ui/Win_GameOverWindow.json", GameOverWindow()},
        {"ui/Win_SettingWindow.json", SettingWindow()},
        {"ui/Prefab/WindowClose.json", WindowClose()},
        {"ui/Prefab/WindowMask.json", WindowMask()},
        {"ui/Prefab/AdPanel.json", AdPanel()},
        {"ui/UIRoot.json", UIRoot()},
    };
    std::vector<TemplateFile> out;
    for (auto& [path, json] : all) {
        std::string text;
        Pretty(json, 0, text);
        // The closing newline is part of the text, so a comparison with the file on disk must
        // include it.
        out.push_back({path, text + "\n"});
    }
    return out;
}

}  // namespace tools
