#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"

namespace {

// Every test starts from a fresh world: no singletons, clocks at zero, no log sinks.
class FreshWorld : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        engine::Singletons::ResetAll();
        engine::Time::Reset();
        engine::Log::Reset();
        engine::Log::SetStderr(false);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::Log::SetStderr(false);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return RUN_ALL_TESTS();
}
