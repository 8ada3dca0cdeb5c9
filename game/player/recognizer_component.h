// The gesture recognizer as a scene component (template "Env/Recognizer"): the patterns it
// compares strokes with, loaded by resource path through the assets module, and the number of
// worker threads a recognition may use. The search itself is GestureRecognizer::Recognizer's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "game/player/gesture/recognizer.h"

namespace game {

// A pattern file ("Gestures/Circle") as an asset, in the format of gesture/pattern_loader.h.
struct GesturePatternAsset {
    static constexpr std::string_view kKind = "gesture pattern";
    static constexpr std::array<std::string_view, 1> kExtensions{".json"};

    std::string path;  // resolved file ("Gestures/Circle.json")
    std::shared_ptr<const GestureRecognizer::GesturePattern> pattern;

    // Null, with the file and field logged, when the file is not a valid pattern.
    static std::shared_ptr<GesturePatternAsset> Decode(std::span<const uint8_t> bytes, const std::string& file);
};

class Recognizer : public engine::Component {
    FF_COMPONENT(Recognizer)
public:
    static constexpr int Detail = GestureRecognizer::Recognizer::Detail;

    int numberOfThreads = 1;  // below 1 counts as 1
    std::vector<std::shared_ptr<const GesturePatternAsset>> patterns;

    // A recognizer over the current patterns, for one recognition on any thread. It holds the
    // patterns itself, so it stays usable after this component is destroyed. The same one is
    // handed out while the patterns and the thread count stay as they are, so the patterns are
    // prepared once. Main thread only.
    std::shared_ptr<const GestureRecognizer::Recognizer> Snapshot() const;
    // Recognises on the calling thread (and its workers). No value when the drawing has a line
    // without points or a non-finite point.
    std::optional<GestureRecognizer::RecognitionResult> Recognize(const GestureRecognizer::GestureData& data,
                                                                  bool normalizeScale = true) const;

    void Awake() override;

  private:
    mutable std::shared_ptr<const GestureRecognizer::Recognizer> snapshot;
};

}  // namespace game
