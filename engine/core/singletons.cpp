#include "engine/core/singletons.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static auto& resets = *new std::vector<std::function<void()>>;
    return resets;
}
}  // namespace

void Singletons::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Singletons::ResetAll() {
    // Taken out first: a reset may register a singleton anew while the others go.
    auto resets = std::move(Resets());
    Resets().clear();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace engine
