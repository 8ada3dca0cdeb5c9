// How often a finger stroke casts a skill with the shipped patterns: nearly every intended
// circle, triangle and downward triangle, hardly any stroke that is none of them. Measured on
// stroke sets (stroke_sets.h) drawn from seeds the patterns were not tuned on (1 to 4).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "game/player/draw_type.h"
#include "game/player/gesture/pattern_loader.h"
#include "game/player/gesture/stroke_sets.h"

namespace game::GestureRecognizer {
namespace {

using namespace gesture_test;

constexpr float kAccept = 0.75f;  // the score the player's stroke needs to cast a skill

struct Tally {
    int strokes = 0, hits = 0;  // hits: intended shapes cast as meant, or other strokes that cast
    std::map<std::string, std::map<std::string, int>> outcomes;  // family -> cast id -> strokes

    double Rate() const { return strokes ? double(hits) / strokes : 0; }
    std::string Table() const {
        std::ostringstream out;
        for (const auto& [family, ids] : outcomes) {
            out << "\n  " << family << ":";
            for (const auto& [id, n] : ids) out << " " << id << " " << n;
        }
        return out.str();
    }
};

// The skill a stroke casts ("" for none), as the player's release dispatches it.
std::string Cast(const Recognizer& recognizer, const std::vector<Vec2>& points) {
    auto result = recognizer.Recognize(GestureData{{GestureLine{points}}});
    if (!result || !result->gesture || result->score.score() < kAccept) return "";
    return DrawTypeForId(result->gesture->id) == DrawType::None ? "" : result->gesture->id;
}

Tally Measure(const Recognizer& recognizer, const std::vector<LabelledStroke>& set) {
    Tally tally;
    for (const LabelledStroke& stroke : set) {
        std::string cast = Cast(recognizer, stroke.points);
        ++tally.strokes;
        tally.hits += stroke.skill.empty() ? !cast.empty() : cast == stroke.skill;
        ++tally.outcomes[stroke.family][cast.empty() ? "nothing" : cast];
    }
    return tally;
}

class CastRates : public testing::TestWithParam<uint64_t> {
  protected:
    Recognizer recognizer{LoadGesturePatterns(std::string(FF_SOURCE_DIR) + "/content")};
};

TEST_P(CastRates, IntendedShapesCast) {
    Tally tally = Measure(recognizer, IntendedShapes(GetParam(), 200));
    EXPECT_GE(tally.Rate(), 0.97) << tally.hits << " of " << tally.strokes << tally.Table();
}

TEST_P(CastRates, AccidentalShapesRarelyCast) {
    Tally tally = Measure(recognizer, AccidentalShapes(GetParam() + 100, 60));
    EXPECT_LE(tally.Rate(), 0.02) << tally.hits << " of " << tally.strokes << tally.Table();
}

// The patterns alone do the work: the three skill patterns by themselves cast on most
// four-cornered shapes, so a rate test that passed without the others would prove nothing.
TEST_P(CastRates, WithoutTheAccidentalPatternsFourCornersCast) {
    PatternList skills;
    for (const auto& p : recognizer.patterns) {
        if (DrawTypeForId(p->id) != DrawType::None) skills.push_back(p);
    }
    std::vector<LabelledStroke> quads;
    for (LabelledStroke& s : AccidentalShapes(GetParam() + 100, 20)) {
        if (s.family == "square" || s.family == "diamond" || s.family.find("rectangle") != std::string::npos)
            quads.push_back(std::move(s));
    }
    Tally tally = Measure(Recognizer(skills), quads);
    EXPECT_GT(tally.Rate(), 0.5) << tally.Table();
}

INSTANTIATE_TEST_SUITE_P(HeldOutSeeds, CastRates, testing::Values(1000, 2000));

}  // namespace
}  // namespace game::GestureRecognizer
