// A screen-space canvas on a 750 x 1334 pixel screen (one pixel per canvas unit) in the
// current scene, and a helper that builds elements in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/ui.h"

namespace engine::test {

// Records every pointer event that reaches its object as "name:Kind".
struct PointerJournal {
    std::vector<std::string> lines;
    std::vector<PointerEventData> events;

    void Watch(EventTrigger& trigger, const std::string& name) {
        for (PointerEventKind kind : {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Drag,
                                      PointerEventKind::Click}) {
            trigger.AddListener(kind, PointerAction([this, name](const PointerEventData& e) {
                lines.push_back(name + ":" + PointerEventKindName(e.kind));
                events.push_back(e);
            }));
        }
    }
};

class UiFixture : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(750, 1334);
        canvas = MakeCanvas("Canvas", CanvasLayer::Normal);
    }

    Scene& scene() { return Scene::Current(); }

    Canvas* MakeCanvas(const std::string& name, CanvasLayer layer, int order = 0) {
        GameObject* o = scene().CreateObject(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->SetLayer(layer);
        c->SetSortingOrder(order);
        return c;
    }

    // A centred-anchor element whose pivot sits at (x, y) from the parent's centre.
    RectTransform* Element(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
        GameObject* o = scene().CreateObject(name, &parent->transform());
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    // An element with an image (a raycast target) and an event trigger that journals.
    GameObject* Target(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
        GameObject* o = &Element(name, parent, position, size)->gameObject();
        o->AddComponent<UiImage>();
        journal.Watch(*o->AddComponent<EventTrigger>(), name);
        return o;
    }

    // Screen pixel of a point given from the screen centre.
    static Vec2 Px(float x, float y) { return {375.0f + x, 667.0f + y}; }

    Canvas* canvas = nullptr;
    PointerJournal journal;
};

}  // namespace engine::test
