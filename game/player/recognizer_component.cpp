/*
 * Decodes JSON gesture patterns into shared assets and runs recognitions over them. Recognize goes
 * through Snapshot, which builds a recognizer from the current patterns and keeps it until they or
 * the thread count change.
 */
#include "game/player/recognizer_component.h"

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/player/gesture/pattern_loader.h"

namespace game {

REGISTER_COMPONENT(Recognizer)
    .Field("numberOfThreads", &Recognizer::numberOfThreads)
    .Field("patterns", &Recognizer::patterns);

std::shared_ptr<GesturePatternAsset> GesturePatternAsset::Decode(std::span<const uint8_t> bytes,
                                                                 const std::string& file) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
    nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) {
        engine::Log::Error(file + ": not valid JSON");
        return nullptr;
    }
    auto pattern = GestureRecognizer::ParseGesturePattern(root, file);
    if (!pattern) return nullptr;
    auto asset = std::make_shared<GesturePatternAsset>();
    asset->path = file;
    asset->pattern = std::make_shared<const GestureRecognizer::GesturePattern>(std::move(*pattern));
    return asset;
}

void Recognizer::Awake() {
    if (patterns.empty()) engine::Log::Warning("Recognizer: no gesture patterns; no stroke will be recognised");
}

// Writes the cached member without a lock, although the method is const. A change makes a new
// object instead of altering the old one, so a recognition already running keeps its own patterns.
std::shared_ptr<const GestureRecognizer::Recognizer> Recognizer::Snapshot() const {
    GestureRecognizer::PatternList list;
    for (const auto& asset : patterns) {
        // Empty slots and assets without a pattern are left out.
        if (asset && asset->pattern) list.push_back(asset->pattern);
    }
    if (!snapshot || snapshot->patterns != list || snapshot->numberOfThreads != numberOfThreads)
        snapshot = std::make_shared<const GestureRecognizer::Recognizer>(std::move(list), numberOfThreads);
    return snapshot;
}

std::optional<GestureRecognizer::RecognitionResult> Recognizer::Recognize(const GestureRecognizer::GestureData& data,
                                                                          bool normalizeScale) const {
    return Snapshot()->Recognize(data, normalizeScale);
}

}  // namespace game
