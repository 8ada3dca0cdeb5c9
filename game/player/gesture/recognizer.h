// player/gesture: picks the stored pattern a drawing resembles most, with a 0..1 score.
// Depends on the gesture data, normalisation and score code. Keeps no state between calls and
// never touches the scene: any thread may call Recognize, several at once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "game/player/gesture/gesture_data.h"
#include "game/player/gesture/gesture_score.h"

namespace game::GestureRecognizer {

using PatternList = std::vector<std::shared_ptr<const GesturePattern>>;

int WidestLanes();  // line_match.h: 8 where the processor has AVX2, else 4

struct RecognitionResult {
    std::shared_ptr<const GesturePattern> gesture;  // the best pattern, or none
    Score score = Score::MaxDistance();             // its score (0 without a pattern)
    float recognitionTime = 0;  // real seconds, whole milliseconds / 1000; 0 in a deterministic run

    // One shared result with no gesture.
    static const RecognitionResult& Empty();
};

class Recognizer {
  public:
    static constexpr int Detail = 100;  // intervals every line is resampled to

    // Worker threads per call (the calling thread counts as one); below 1 counts as 1.
    int numberOfThreads = 1;
    // Compared in order; ties go to the lower index. Only read by Recognize.
    PatternList patterns;
    // Start points compared at once: 8 where the processor has AVX2 (WidestLanes()), else 4;
    // 8 on a machine without it compares four. The results are the same either way.
    int laneWidth = WidestLanes();

    Recognizer() = default;
    explicit Recognizer(PatternList patternList, int threads = 1)
        : numberOfThreads(threads), patterns(std::move(patternList)) {}

    // Blocks until every worker has finished. No value (and a logged error) when a line of the
    // drawing has no points or holds a non-finite point. data is not modified. The first call
    // (and the first after the pattern list changes) prepares the patterns.
    std::optional<RecognitionResult> Recognize(const GestureData& data, bool normalizeScale = true) const;

  private:
    struct Best;
    struct Search;
    struct PreparedSet;
    // The patterns normalised and measured once, rebuilt when the pattern list changes.
    std::shared_ptr<const PreparedSet> Prepared(bool normalizeScale) const;
    void SearchSlice(const Search& search, size_t begin, size_t end) const;
    void Merge(const Search& search, const Best& best) const;
    void ReportEmptyPatterns(size_t lineCount) const;

    mutable std::mutex mutex;  // guards the merge of each worker's best into its call's result
    mutable std::mutex preparedMutex;
    mutable std::shared_ptr<const PreparedSet> prepared[2];  // by normalizeScale
};

}  // namespace game::GestureRecognizer
