#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Logs each entry point it receives, so a test can assert the order.
class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tagName;

protected:
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }

private:
    void note(const char* what) {
        if (journal) journal->push_back(tagName + what);
    }
};

TEST(FrameLoop, RunsStartBeforeTheFirstStepThenStepsUpdateAndLateInOrder) {
    TestWorld world;
    std::vector<std::string> journal;
    auto& r = world.create("r").add<Recorder>();
    r.journal = &journal;
    world.frames(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "fixed", "update", "late"}));
}

}  // namespace
}  // namespace crown::test
