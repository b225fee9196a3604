/*
 * Drives the level screen through real frames with made-up touches and checks what
 * CanvasController writes. Hud builds the canvas, the texts and a driver; HudWorld feeds touches
 * to the input layer, and the controller turns a drag into the driver's inputed and shows it in
 * the readout. The drag direction is also held in the class-wide Inputed, which outlives a level
 * and therefore has to be reset between tests. Levels adds scenes that can be loaded and an ad
 * manager, to check that the buttons show an interstitial before they load a level.
 */
#include "game/screens/CanvasController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "game/ads/AdManager.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::AdManager;
using game::CanvasController;
using game::ThirdPersonUserControl;

// Hands the input layer whatever touches the test sets for the next frame.
class Fingers : public InputBackend {
public:
    std::vector<Touch> touches;
    // The same touches are reported again on every frame until the test replaces them, so a finger
    // stays down without further calls.
    void poll(InputFrame& frame, double) override { frame.touches = touches; }
};

Touch finger(TouchPhase phase, float x, float y, int id = 0) {
    return Touch{id, phase, Vec2(x, y)};
}

// A level's screen: the HUD on a canvas, the countdown and readout texts, and
// the player's driver.
struct Hud {
    explicit Hud(Runtime& runtime) {
        // The countdown text is a child object of its own, so hiding it leaves the canvas and its
        // controller active.
        SceneObject& canvas = runtime.createObject("Canvas");
        score = &runtime.createObject("Score", &canvas.transform()).add<TextElement>();
        countdown = &runtime.createObject("StartText", &canvas.transform()).add<TextElement>();
        // The driver alone, without the motor it would bring: the screen only
        // writes and reads its steering.
        driver = static_cast<ThirdPersonUserControl*>(
            &runtime.createObject("Player").attach(std::make_unique<ThirdPersonUserControl>()));
        // The controller is added after the objects it needs, and its references are filled in
        // before any frame runs.
        hud = &canvas.add<CanvasController>();
        hud->score = score->object().ref(score);
        hud->startText = countdown->object().ref(countdown);
        hud->mover = driver->object().ref(driver);
    }
    CanvasController* hud;
    TextElement* score;
    TextElement* countdown;
    ThirdPersonUserControl* driver;
};

struct HudWorld {
    HudWorld() {
        world.runtime.system<Input>()->setBackend(&fingers);
        // Inputed is static and keeps its value from one test to the next; without this reset the
        // results would depend on the order of the tests.
        CanvasController::Inputed = Vec2(0.0f);
    }
    TestWorld world;
    Fingers fingers;
};

// What the countdown text must show for a given elapsed time; "" once hidden.
std::string countdownAt(float elapsed) {
    // Whole seconds are taken off 3: 0.25 s shows "3" and 2.9 s shows "1". Exactly 3.0 s already
    // belongs to "GO".
    if (elapsed < 3.0f) return std::to_string(3 - static_cast<int>(std::floor(elapsed)));
    if (elapsed < 4.0f) return "GO";
    return "";
}

TEST(CanvasController, CountsDownThreeTwoOneGoThenHidesTheTextAtTheFrameBoundaries) {
    struct Case {
        float dt;
        int firstGo;      // frame on which "GO" first shows
        int firstHidden;  // frame on which the text's object goes inactive
    };
    // 0.25 is exact in binary: GO lands on exactly 3.0 and hiding on exactly 4.0.
    // For 1/60 and 0.02 the float sum decides which side of the boundary a frame
    // falls on; each frame is checked against the same sum.
    const Case cases[] = {{0.25f, 12, 16}, {1.0f / 60.0f, 180, 240}, {0.02f, 150, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        HudWorld w;
        Hud level(w.world.runtime);
        float elapsed = 0.0f;
        int firstGo = 0, firstHidden = 0;
        // Runs five frames past the expected hiding, so that a text which came back would be
        // noticed.
        for (int frame = 1; frame <= c.firstHidden + 5; ++frame) {
            w.world.frames(1, c.dt);
            elapsed += c.dt;
            const std::string expected = countdownAt(elapsed);
            const bool shown = level.countdown->object().activeSelf();
            // An empty expected text stands for a hidden object, so visibility is compared before
            // the wording.
            ASSERT_EQ(shown, !expected.empty()) << "frame " << frame;
            if (shown) {
                ASSERT_EQ(level.countdown->text(), expected) << "frame " << frame;
            }
            if (frame == 1) {
                EXPECT_EQ(level.countdown->text(), "3");
            }
            if (!firstGo && expected == "GO") firstGo = frame;
            if (!firstHidden && !shown) firstHidden = frame;
        }
        // Rounding in the sum may move a boundary by one frame, for instance when 180 steps of
        // 1/60 fall just short of 3.
        EXPECT_NEAR(firstGo, c.firstGo, 1);
        EXPECT_NEAR(firstHidden, c.firstHidden, 1);
        // Steps of a quarter add up without rounding, 12 to 3.0 and 16 to 4.0, so these frames
        // must match exactly.
        if (c.dt == 0.25f) {
            EXPECT_EQ(firstGo, c.firstGo);
            EXPECT_EQ(firstHidden, c.firstHidden);
        }
        EXPECT_TRUE(level.hud->object().activeSelf()) << "the HUD itself stays";
    }
}

TEST(CanvasController, TurnsTheFirstFingersDragIntoTheDriversSteering) {
    using P = TouchPhase;
    struct Step {
        std::vector<Touch> touches;
        Vec2 steering;  // the driver's inputed after the frame
    };
    struct Case {
        const char* name;
        Vec2 inputedBefore;  // the class-wide value left by a previous level
        std::vector<Step> steps;
    };
    const Vec2 zero(0.0f);
    // Steering is the offset from where the finger went down, scaled to unit length once it is
    // longer than 40 px. From (100, 100) to (400, 500) is (300, 400), 500 long, which gives (0.6,
    // 0.8). From (500, 500) to (520, 530) is about 36 px and gives zero. A touch whose start was
    // not seen is measured from (0, 0), so (30, 20) is also within the limit.
    const Case cases[] = {
        {"a drag of exactly 40 px does not steer",
         zero,
         {{{finger(P::Began, 100, 100)}, zero},
          {{finger(P::Moved, 140, 100)}, zero},
          {{finger(P::Moved, 100, 60)}, zero}}},
        {"a longer drag steers along it, whatever its length",
         zero,
         {{{finger(P::Began, 100, 100)}, zero},
          {{finger(P::Moved, 100, 140.5f)}, Vec2(0, 1)},
          {{finger(P::Moved, 400, 500)}, Vec2(0.6f, 0.8f)},
          {{finger(P::Moved, 1000, 100)}, Vec2(1, 0)}}},
        {"coming back within 40 px stops steering",
         zero,
         {{{finger(P::Began, 500, 500)}, zero},
          {{finger(P::Moved, 500, 900)}, Vec2(0, 1)},
          {{finger(P::Moved, 520, 530)}, zero}}},
        {"holding still keeps the direction; lifting stops, and then nothing is written",
         zero,
         {{{finger(P::Began, 500, 500)}, zero},
          {{finger(P::Moved, 200, 500)}, Vec2(-1, 0)},
          {{finger(P::Stationary, 200, 500)}, Vec2(-1, 0)},
          {{finger(P::Ended, 200, 500)}, zero},
          {{}, zero}}},
        {"a canceled touch keeps the last steering",
         zero,
         {{{finger(P::Began, 500, 500)}, zero},
          {{finger(P::Moved, 500, 100)}, Vec2(0, -1)},
          {{finger(P::Canceled, 500, 100)}, Vec2(0, -1)},
          {{}, Vec2(0, -1)}}},
        {"a second finger is ignored while the first stays down",
         zero,
         {{{finger(P::Began, 500, 500)}, zero},
          {{finger(P::Moved, 900, 500), finger(P::Began, 100, 100, 1)}, Vec2(1, 0)},
          {{finger(P::Stationary, 900, 500), finger(P::Moved, 100, 900, 1)}, Vec2(1, 0)}}},
        {"a touch down before the level measures from the corner and passes on the old value",
         Vec2(0, 1),
         {{{finger(P::Stationary, 30, 20)}, Vec2(0, 1)},
          {{finger(P::Moved, 30, 20)}, zero},
          {{finger(P::Moved, 300, 400)}, Vec2(0.6f, 0.8f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        // Must come after HudWorld, whose constructor sets this to zero, and before the first
        // frame, which may pass the old value on.
        CanvasController::Inputed = c.inputedBefore;
        Hud level(w.world.runtime);
        int frame = 0;
        for (const Step& step : c.steps) {
            w.fingers.touches = step.touches;
            w.world.frames(1);
            ++frame;
            EXPECT_NEAR(level.driver->inputed.x, step.steering.x, 1e-6f) << "frame " << frame;
            EXPECT_NEAR(level.driver->inputed.y, step.steering.y, 1e-6f) << "frame " << frame;
        }
    }
}

TEST(CanvasController, WithoutATouchTheDriverIsLeftToOtherWriters) {
    HudWorld w;
    Hud level(w.world.runtime);
    w.world.frames(1);
    // Set after the first frame to play another writer, such as a keyboard. Five frames without a
    // touch must leave it alone.
    level.driver->inputed = Vec2(0.0f, 1.0f);
    w.world.frames(5);
    EXPECT_EQ(level.driver->inputed, Vec2(0.0f, 1.0f));
    // The readout shows the driver's current steering, even when it did not come from this screen.
    EXPECT_EQ(level.score->text(), "(0.0, 1.0)");
}

TEST(CanvasController, TheReadoutShowsOneDigitAfterThePoint) {
    const std::pair<Vec2, const char*> cases[] = {
        {Vec2(0.0f), "(0.0, 0.0)"},
        {glm::normalize(Vec2(1.0f, -1.0f)), "(0.7, -0.7)"},
        {Vec2(0.6f, 0.8f), "(0.6, 0.8)"},
        {Vec2(-1.0f, 0.0f), "(-1.0, 0.0)"},
        // A small negative value keeps its sign when it rounds to zero.
        {Vec2(-0.04f, 0.04f), "(-0.0, 0.0)"},
    };
    for (auto [steering, text] : cases) EXPECT_EQ(CanvasController::readout(steering), text);

    HudWorld w;
    Hud level(w.world.runtime);
    w.world.frames(1);
    EXPECT_EQ(level.score->text(), "(0.0, 0.0)");
}

// Levels of a small build, each with its HUD and a copy of the ad manager.
struct Levels {
    explicit Levels(TestWorld& world) : world(world) {
        // Runs for every level loaded, so each load makes new objects and replaces the pointers in
        // hud.
        scenes.build = [this](Runtime& runtime, int) {
            auto& ads = runtime.createObject("Ads").add<AdManager>();
            ads.inter_static = "static-unit";
            ads.inter_video = "video-unit";
            hud = std::make_unique<Hud>(runtime);
        };
        // The source has to be in place before a test calls loadScene.
        world.runtime.setSceneSource(&scenes);
        world.ads.setShowListener([this](const Ad&) {
            // Notes whether a load was already requested when the ad appeared, which lets the
            // journal prove the order of the two.
            journal.push_back(this->world.runtime.loadPending() ? "show after load" : "show");
        });
    }
    TestWorld& world;
    CodeScenes scenes;
    std::unique_ptr<Hud> hud;
    std::vector<std::string> journal;
};

TEST(CanvasController, RestartAndContinueShowTheirInterstitialThenLoad) {
    struct Case {
        const char* name;
        // Button and ad slot are member pointers, so the same steps run for both buttons. Starting
        // from level 4, restart loads 4 again and continue loads 5.
        void (CanvasController::*press)();
        int loads;
        std::shared_ptr<InterstitialAd> AdManager::*slot;
    };
    const Case cases[] = {
        {"restart", &CanvasController::restartClicked, 4, &AdManager::interstitial_static},
        {"continue", &CanvasController::taptoContinue, 5, &AdManager::interstitial_video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Levels levels(world);
        world.runtime.loadScene(4);
        // Gives both interstitials time to arrive after they are requested; pressing earlier would
        // find nothing loaded to show.
        world.seconds(1.0f);
        AdManager* ads = AdManager::instance.get();
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(ads->interstitial_static && ads->interstitial_video)
            << "both requested on the HUD's first frame";
        // Keeps the shown ad alive through the load, so that the comparison at the end is with a
        // different object and not a reused address.
        auto shown = ads->*c.slot;
        ASSERT_TRUE(shown->isLoaded());
        (levels.hud->hud->*c.press)();
        // A plain "show" means that no load was pending yet, so the ad came before the request.
        EXPECT_EQ(levels.journal, std::vector<std::string>{"show"});
        EXPECT_EQ(world.ads.shownAd(), shown);
        // The press only requests the level; the change happens in the next frame.
        world.frames(1);
        EXPECT_EQ(world.runtime.activeBuildIndex(), c.loads);
        EXPECT_EQ(levels.hud->countdown->text(), "3") << "a new level counts down anew";
        // This reads through the manager found in the first level, which has to live on through
        // the load although the new level builds another one.
        EXPECT_NE(ads->*c.slot, shown) << "the new level requests a fresh interstitial";
    }
}

TEST(CanvasController, WithoutAnAdManagerTheButtonsStillLoadWithOneWarningEach) {
    TestWorld world;
    CodeScenes scenes;
    std::unique_ptr<Hud> hud;
    scenes.build = [&](Runtime& runtime, int) { hud = std::make_unique<Hud>(runtime); };
    world.runtime.setSceneSource(&scenes);
    world.runtime.loadScene(2);
    world.frames(1);
    // Starting without an ad manager already warns, so the button warnings are counted by their
    // own text further down.
    const int atStart = world.warnings();
    EXPECT_GE(atStart, 1);
    hud->hud->taptoContinue();
    world.frames(1);
    EXPECT_EQ(world.runtime.activeBuildIndex(), 3);
    // The load has replaced hud, so this presses the button of the new screen. It restarts level
    // 3, which is why 3 is loaded twice.
    hud->hud->restartClicked();
    world.frames(1);
    EXPECT_EQ(world.runtime.activeBuildIndex(), 3);
    EXPECT_EQ(scenes.loaded, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(world.count("no ad manager in this run: the continue interstitial skipped"), 1);
    EXPECT_EQ(world.count("no ad manager in this run: the restart interstitial skipped"), 1);
}

TEST(CanvasController, RateUsOpensTheStorePage) {
    HudWorld w;
    Hud level(w.world.runtime);
    level.hud->rateUsClicked();
    // Exactly one address is opened, and it is the one set on the component.
    EXPECT_EQ(w.world.urls.opened(), std::vector<std::string>{level.hud->storeUrl});
    EXPECT_TRUE(level.hud->storeUrl.starts_with("https://"));
}

}  // namespace
}  // namespace crown::test
