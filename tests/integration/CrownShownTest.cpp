// Someone always wears the crown on a real level: from the first frame, when
// the runners stand level at the start, until well into the race.
#include <gtest/gtest.h>

#include <string>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "support/QuietSession.h"

namespace crown::test {
namespace {

int crownsShown(engine::Runtime& runtime) {
    int shown = 0;
    for (const char* runner : {"Player", "Runner1", "Runner2", "Runner3"})
        if (engine::SceneObject* crown = runtime.find(std::string(runner) + "/Crown"))
            shown += crown->activeSelf() ? 1 : 0;
    return shown;
}

TEST(CrownShown, SomeoneWearsTheCrownFromTheFirstFrameOnEveryLevel) {
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        app::GameSession session(quietSession(5));
        engine::Runtime& runtime = session.runtime();
        runtime.loadScene(level);
        // The player stands still, so the computer runners take the lead after GO.
        for (int frame = 1; frame <= 400; ++frame) {
            runtime.frame(0.02f);
            if (frame < 2) continue;  // the scene loads in the first frame
            ASSERT_GE(crownsShown(runtime), 1) << "at frame " << frame;
        }
        EXPECT_EQ(crownsShown(runtime), 1);
    }
}

}  // namespace
}  // namespace crown::test
