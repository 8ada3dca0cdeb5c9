// The view helpers: colours written as hex text and the punches' coin toss.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/ui/tool_mgr.h"

namespace game {
namespace {

// Six digits get alpha FF, a leading # is skipped and lower case is accepted. A wrong length
// (FF59), a digit that is not hex (GG) or an empty text gives white.
TEST(ToolMgrTest, HexTextBecomesAColourAndBadTextIsWhite) {
    struct Case {
        const char* text;
        engine::Color expected;
    };
    const Case cases[] = {
        {"FF5900FF", engine::Color::FromBytes(0xFF, 0x59, 0x00, 0xFF)},
        {"BCBCBCFF", engine::Color::FromBytes(0xBC, 0xBC, 0xBC, 0xFF)},
        {"8d45f880", engine::Color::FromBytes(0x8D, 0x45, 0xF8, 0x80)},
        {"#102030", engine::Color::FromBytes(0x10, 0x20, 0x30, 0xFF)},
        {"FF59", engine::Color::White()},
        {"GG5900FF", engine::Color::White()},
        {"", engine::Color::White()},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolMgr::HexToColor(c.text), c.expected) << c.text;
}

TEST(ToolMgrTest, TheCoinTossFollowsTheSeededGeneratorAndLandsBothWays) {
    engine::Random::Seed(7);
    std::vector<bool> first;
    for (int i = 0; i < 200; ++i) first.push_back(ToolMgr::RangeTrueOrFalse());
    // The same seed has to replay the same 200 tosses.
    engine::Random::Seed(7);
    int heads = 0;
    for (int i = 0; i < 200; ++i) {
        bool toss = ToolMgr::RangeTrueOrFalse();
        EXPECT_EQ(toss, first[static_cast<size_t>(i)]);
        heads += toss;
    }
    // A fair coin gives 100 heads in 200 tosses with a standard deviation of about 7, so these
    // limits lie some four deviations out.
    EXPECT_GT(heads, 70);
    EXPECT_LT(heads, 130);
}

}  // namespace
}  // namespace game
