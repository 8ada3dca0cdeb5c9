/*
 * Checks how ParseOptions reports option lists that do not go together. A table pairs argument
 * lists with the exact error text, an empty text meaning the list is accepted, and a last parse
 * confirms that the value after --record reaches the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/options.h"

namespace engine {
namespace {

TEST(OptionsTest, ReplayTakesNoOtherInput) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"--record", "r.jsonl", "--script", "s.json"}, ""},
        {{"--replay", "r.jsonl", "--seed", "4"}, ""},
        {{"--replay", "r.jsonl", "--script", "s.json"}, "--replay plays recorded input; it cannot take a --script too"},
        {{"--record", "a.jsonl", "--replay", "b.jsonl"}, "--record and --replay cannot be combined"},
        {{"--record", "r.jsonl", "--autoplay"}, ""},
        {{"--replay", "r.jsonl", "--autoplay"}, "--replay plays recorded input; it cannot take --autoplay too"},
        {{"--replay"}, "--replay needs a value"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseOptions(c.args);
        // front() needs a non-empty list, so a new case must hold at least one argument.
        EXPECT_EQ(r.error, c.error) << c.args.front();
    }
    ParseResult ok = ParseOptions({"--record", "r.jsonl"});
    EXPECT_EQ(ok.options.recordFile, "r.jsonl");
}

}  // namespace
}  // namespace engine
