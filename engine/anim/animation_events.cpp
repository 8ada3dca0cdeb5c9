#include "engine/anim/animation_events.h"

#include <map>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {
namespace {

struct Entry {
    std::type_index type;
    AnimationEvents::Caller caller;
};

// Per name, in registration order. Registrations describe classes, not scene state, so they
// survive Singletons::ResetAll like the component registry does.
std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Entry>, std::less<>> table;
    return table;
}

}  // namespace

void AnimationEvents::Add(const std::string& name, std::type_index type, Caller caller) {
    auto& entries = Table()[name];
    for (Entry& e : entries) {
        if (e.type == type) {
            e.caller = std::move(caller);
            return;
        }
    }
    entries.push_back(Entry{type, std::move(caller)});
}

bool AnimationEvents::IsRegistered(std::string_view name) { return Table().find(name) != Table().end(); }

int AnimationEvents::Dispatch(GameObject& object, const std::string& name, const std::string& text) {
    auto it = Table().find(name);
    if (it == Table().end()) return 0;
    // A method may add or destroy components, so walk a snapshot of weak handles.
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components()) targets.emplace_back(c.get());
    const std::vector<Entry> entries = it->second;  // a method may register more
    int called = 0;
    for (auto& ref : targets) {
        for (const Entry& e : entries) {
            Component* c = ref.get();
            if (!c) break;
            if (e.caller(*c, text)) {
                ++called;
                break;
            }
        }
    }
    return called;
}

}  // namespace engine
