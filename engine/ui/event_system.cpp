/*
 * Turns pointer input into calls on the components under the pointer. Device frames and scripted
 * calls meet in Send, which passes them to Down, Drag or Up. Down raycasts and stores the objects
 * found in presses_ under the pointer's id; Drag and Up work from that stored press, and Up
 * raycasts again to decide on a click. Handlers may send events or destroy objects themselves, so
 * a press is copied or looked up again around a delivery.
 */
#include "engine/ui/event_system.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

std::unique_ptr<EventSystem>& Slot() {
    static auto& slot = *new std::unique_ptr<EventSystem>;  // never destroyed: see Singletons
    return slot;
}

struct HandlerRef {
    Ref<Component> component;  // a handler may destroy another on the same object
    PointerHandler* handler;
};

// Collects the handlers into a list of its own before any of them runs, because a handler that
// adds or removes components could otherwise disturb the loop over components().
std::vector<HandlerRef> HandlersFor(const GameObject& object, PointerEventKind kind) {
    std::vector<HandlerRef> out;
    for (const auto& c : object.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && c->isActiveAndEnabled() && h->HandlesPointer(kind)) out.push_back({Ref<Component>(c.get()), h});
    }
    return out;
}

// The front-most raycast target of one canvas under the pixel: the last hit in draw order.
GameObject* RaycastCanvas(const Canvas& canvas, Vec2 screen) {
    GameObject* hit = nullptr;
    WalkCanvas(canvas, [&](const CanvasNode& node) {
        if (!node.group.blocksRaycasts) return;
        bool target = false;
        for (const auto& c : node.object->components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->enabled() && g->raycastTarget()) target = true;
        }
        Vec2 local;
        // Each later match replaces the earlier one, since what is drawn later covers it. The
        // pixel is brought into the element's own units, so a rotated or scaled rectangle is
        // tested exactly.
        if (target && ScreenToLocal(node.toTarget, screen, local) && node.rect.Contains(local)) hit = node.object;
    });
    return hit;
}

Ref<GameObject> RefTo(GameObject* o) { return Ref<GameObject>(o); }

}  // namespace

EventSystem& EventSystem::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<EventSystem>();
        Singletons::Register([] { Slot().reset(); });
    }
    return *slot;
}

void EventSystem::Inject(PointerEventKind kind, Vec2 screenPos, int pointerId) {
    EventSystem& es = Current();
    if (kind == PointerEventKind::Click) {
        es.Send(PointerEventKind::Down, screenPos, pointerId);
        es.Send(PointerEventKind::Up, screenPos, pointerId);
        return;
    }
    es.Send(kind, screenPos, pointerId);
}

void EventSystem::Process(const InputFrame& frame) {
    for (const PointerEvent& e : frame.pointers) {
        switch (e.phase) {
            case PointerPhase::Down: Send(PointerEventKind::Down, e.position, e.pointerId); break;
            case PointerPhase::Move: Send(PointerEventKind::Drag, e.position, e.pointerId); break;
            case PointerPhase::Up: Send(PointerEventKind::Up, e.position, e.pointerId); break;
        }
    }
}

void EventSystem::Send(PointerEventKind kind, Vec2 screenPos, int64_t pointerId) {
    // NaN never equals the last position, so it would pass Drag's no-movement test, be stored and
    // spoil the delta of the next event too.
    if (!std::isfinite(screenPos.x) || !std::isfinite(screenPos.y)) {
        Log::Warning("pointer event at a non-finite position ignored");
        return;
    }
    switch (kind) {
        case PointerEventKind::Down: Down(screenPos, pointerId); break;
        case PointerEventKind::Drag: Drag(screenPos, pointerId); break;
        case PointerEventKind::Up: Up(screenPos, pointerId, true); break;
        case PointerEventKind::Click:
            Down(screenPos, pointerId);
            Up(screenPos, pointerId, true);
            break;
    }
}

GameObject* EventSystem::Raycast(Vec2 screenPos) const {
    auto canvases = Canvas::ScreenCanvasesInDrawOrder(Scene::Current());
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = RaycastCanvas(**it, screenPos)) return hit;
    }
    return nullptr;
}

PointerEventData EventSystem::MakeEvent(PointerEventKind kind, const Press& press, Vec2 pos, int64_t id) const {
    PointerEventData e;
    e.kind = kind;
    e.pointerId = id;
    e.position = pos;
    // The press must still hold the previous position: with lastPosition (10, 10) and pos (14, 10)
    // the delta is (4, 0).
    e.delta = pos - press.lastPosition;
    e.pressPosition = press.pressPosition;
    e.pressTarget = press.downTarget ? press.downTarget : press.clickTarget;
    return e;
}

void EventSystem::Down(Vec2 pos, int64_t id) {
    // A second Down on a pointer that never came up (a lost release) ends the old press first.
    if (presses_.count(id)) Up(presses_[id].lastPosition, id, false);
    GameObject* hit = Raycast(pos);
    Press press;
    press.downTarget = RefTo(FindPointerHandler(hit, PointerEventKind::Down));
    press.dragTarget = RefTo(FindPointerHandler(hit, PointerEventKind::Drag));
    press.clickTarget = RefTo(FindPointerHandler(hit, PointerEventKind::Click));
    press.pressPosition = pos;
    press.lastPosition = pos;
    // Stored before delivery, so IsPointerDown is already true inside the handler and an Up sent
    // from there finds the press.
    presses_[id] = press;
    GameObject* target = press.downTarget.get();
    // With no Down handler the press stays as it is, so an object that handles only Click still
    // gets its click.
    if (!target || DeliverPointerEvent(*target, MakeEvent(PointerEventKind::Down, press, pos, id)) > 0) return;
    // Nothing there took the press (not interactable): that object gets none of what follows.
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& kept = it->second;
    kept.downTarget.reset();
    // Targets on other objects stay: when a button that refuses the press sits under a parent that
    // handles Drag, the button loses its click but the parent still gets the drags.
    if (kept.dragTarget.get() == target) kept.dragTarget.reset();
    if (kept.clickTarget.get() == target) kept.clickTarget.reset();
}

void EventSystem::Drag(Vec2 pos, int64_t id) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press press = it->second;
    if (pos == press.lastPosition) return;
    // Only the stored press moves on; the local copy keeps the old position for MakeEvent, and
    // updating first gives a nested event the right starting point.
    it->second.lastPosition = pos;
    if (GameObject* target = press.dragTarget.get()) DeliverPointerEvent(*target, MakeEvent(PointerEventKind::Drag, press, pos, id));
}

void EventSystem::Up(Vec2 pos, int64_t id, bool allowClick) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press press = it->second;
    // Erased before any handler runs: inside OnPointer the pointer already counts as up, and a
    // Down sent from there starts a new press instead of cancelling this one.
    presses_.erase(it);
    GameObject* upTarget = press.downTarget ? press.downTarget.get() : press.clickTarget.get();
    if (upTarget) {
        if (!allowClick) {
            for (const HandlerRef& h : HandlersFor(*upTarget, PointerEventKind::Up)) {
                if (h.component) h.handler->OnPointerCancelled();
            }
        } else {
            DeliverPointerEvent(*upTarget, MakeEvent(PointerEventKind::Up, press, pos, id));
        }
    }
    if (!allowClick || !press.clickTarget) return;
    // Raycasts after the Up has been delivered, so whatever its handlers hid or moved counts. A
    // drag off the element and back still clicks, since only the release point matters.
    GameObject* clickNow = FindPointerHandler(Raycast(pos), PointerEventKind::Click);
    if (clickNow && clickNow == press.clickTarget.get()) {
        DeliverPointerEvent(*clickNow, MakeEvent(PointerEventKind::Click, press, pos, id));
    }
}

GameObject* FindPointerHandler(GameObject* start, PointerEventKind kind) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        // Whether a handler is interactable plays no part here, so an object that refuses the
        // event still ends the climb.
        if (!HandlersFor(t->gameObject(), kind).empty()) return &t->gameObject();
    }
    return nullptr;
}

int DeliverPointerEvent(GameObject& target, const PointerEventData& event) {
    if (!target.activeInHierarchy()) return 0;
    int ran = 0;
    for (const HandlerRef& h : HandlersFor(target, event.kind)) {
        if (!h.component) continue;
        if (!h.handler->PointerInteractable()) {
            // It took no press; an Up still clears any pressed look it kept.
            if (event.kind == PointerEventKind::Up) h.handler->OnPointerCancelled();
            continue;
        }
        try {
            h.handler->OnPointer(event);
        } catch (const std::exception& e) {
            Log::Error(std::string("pointer ") + PointerEventKindName(event.kind) + " on " + target.name() +
                       " failed: " + e.what());
        }
        // A handler that threw counts too, so Down keeps its press for the coming Up.
        ++ran;
    }
    return ran;
}

}  // namespace engine
