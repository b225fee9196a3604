/*
 * Runs the sim command on small scenes written to a temporary asset folder, then checks its exit
 * code, its trace or its standard error. TraceProbe gives those scenes something to record: log
 * lines, a random roll, a hidden panel and a written preference, each at a known frame. The
 * fixture writes the scenes, adds the usual arguments and shortens trace records to one-line
 * events. Expected values depend on the step length and the seed, so changing the probe's timing
 * or its random draws changes several tests. The last test leaves the command out and calls
 * clickButton on a world built in code.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ButtonClick.h"
#include "engine/schema/Registry.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "support/CommandLine.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {

// Logs when it starts (with a random roll, so the seed shows in the trace),
// then after 0.05 s of updates hides its panel and writes a preference.
class TraceProbe : public Component {
public:
    // Both references may stay unset, and hide() skips whichever is missing: start.json gives no
    // label, and some scenes give neither.
    Ref<SceneObject> panel;
    Ref<TextElement> label;
    float elapsed = 0.0f;
    // Reached both from update() and by name from a button. A second call on an already hidden
    // panel adds no record to the trace, which the click test relies on.
    void hide() {
        if (panel) panel->setActive(false);
        if (label) label->setText("hidden");
    }

protected:
    void start() override {
        runtime().log().info("probe started");
        // This is the probe's only draw, so tests can predict the number with
        // Random(seed).range(0, 1000). Another draw before it would break them.
        runtime().log().info("roll " + std::to_string(runtime().random().range(0, 1000)));
    }
    void update() override {
        // Comparing the time before and after the step makes the rest run once, on the frame that
        // reaches 0.05 s. With steps of 0.025, frame 1 stops at 0.025, frame 2 reaches 0.05 and
        // acts, and frame 3 finds before already true.
        const bool before = elapsed >= 0.05f;
        elapsed += runtime().time().deltaTime();
        if (before || elapsed < 0.05f) return;
        hide();
        runtime().preferences().setInt("levelReached", 3);
    }
};

// These names are what the scene files and the command line use: "panel" and "label" are set from
// JSON, and "elapsed" is read by --sample as Probe:TraceProbe.elapsed.
void describe(Schema<TraceProbe>& s) {
    s.setting("panel", &TraceProbe::panel)
        .setting("label", &TraceProbe::label)
        .state("elapsed", &TraceProbe::elapsed);
    // A button's onClick entry finds the method by this string, so renaming it breaks the bindings
    // in the tests.
    s.operation("hide", &TraceProbe::hide);
}
// Registers the component under its type name, so that a scene's "type": "TraceProbe" can create
// it.
CROWN_COMPONENT(TraceProbe);

namespace {

class SimCommand : public ::testing::Test {
protected:
    SimCommand() {
        // The order gives the build indices: start.json is 0, and broken.json is 1, which the exit
        // code test loads with --level 1.
        assets.write("build.json", R"({"scenes": ["start.json", "broken.json"]})");
        // The probe names Canvas/Panel before Canvas appears in the list, so the reference can
        // only be resolved once the later objects are known.
        assets.write("start.json", R"({"objects": [
            {"name": "Probe", "components": [{"type": "TraceProbe", "panel": "Canvas/Panel"}]},
            {"name": "Canvas", "children": [{"name": "Panel"}]}]})");
        // A tag must be text, so the number 4 makes this scene fail to load.
        assets.write("broken.json", R"({"objects": [{"name": "A", "tag": 4}]})");
    }
    std::vector<std::string> traced(std::vector<std::string> extra) {
        // The trace path is the same for each run in a test, and a new run replaces the old trace.
        // Read the file before calling sim again if its content is still needed.
        std::vector<std::string> args{"--assets", assets.dir().string(), "--fresh", "--trace",
                                      (assets.dir() / "trace.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // "frame type [path] [text]" for each record of the trace.
    std::vector<std::string> traceEvents() const {
        std::istringstream trace(assets.read("trace.jsonl"));
        std::vector<std::string> events;
        for (std::string line; std::getline(trace, line);) {
            auto record = Json::parse(line);
            std::string event = std::to_string(record["frame"].get<int>()) + " " +
                                record["type"].get<std::string>();
            // Only the path and text are kept, path first, as in "1 text Label hidden". Other
            // fields are dropped, so a preference record is just "2 pref".
            if (record.contains("path")) event += " " + record["path"].get<std::string>();
            if (record.contains("text")) event += " " + record["text"].get<std::string>();
            events.push_back(event);
        }
        return events;
    }
    TempAssets assets;
};

TEST_F(SimCommand, TracesEveryEventOfASmallSceneRecordByRecord) {
    // Four steps of 0.025 end at 0.1, and sampling every second frame gives samples at frames 2
    // and 4. The two --sample options, one of them a comma list, add up to a single set of three
    // values in the order given.
    ASSERT_EQ(sim(traced({"--frames", "4", "--dt", "0.025", "--seed", "7", "--sample",
                          "Probe:TraceProbe.elapsed,Canvas/Panel:SceneObject.active", "--sample",
                          "Probe:Transform.position", "--sample-every", "2"})),
              0);
    const std::string roll = std::to_string(Random(7).range(0, 1000));
    const std::string expected =
        R"({"t":0.025,"frame":1,"type":"scene","buildIndex":0,"name":"start"})"
        "\n"
        R"({"t":0.025,"frame":1,"type":"log","level":"info","text":"probe started"})"
        "\n"
        R"({"t":0.025,"frame":1,"type":"log","level":"info","text":"roll )" +
        roll +
        "\"}\n"
        R"({"t":0.05,"frame":2,"type":"active","path":"Canvas/Panel","value":false})"
        "\n"
        R"({"t":0.05,"frame":2,"type":"pref","key":"levelReached","value":3})"
        "\n"
        R"({"t":0.05,"frame":2,"type":"sample","values":{"Probe:TraceProbe.elapsed":0.05,"Canvas/Panel:SceneObject.active":false,"Probe:Transform.position":[0,0,0]}})"
        "\n"
        R"({"t":0.1,"frame":4,"type":"sample","values":{"Probe:TraceProbe.elapsed":0.1,"Canvas/Panel:SceneObject.active":false,"Probe:Transform.position":[0,0,0]}})"
        "\n"
        R"({"t":0.1,"frame":4,"type":"end","reason":"frames"})"
        "\n";
    // The whole file is compared as text, so the order of keys, the number format and the final
    // newline all count, as does the order of records within a frame.
    EXPECT_EQ(assets.read("trace.jsonl"), expected);
}

TEST_F(SimCommand, ClicksFromTheCommandLineAndTheTimelinePressButtonsBetweenFrames) {
    assets.write("clicks.json", R"({"objects": [
        {"name": "Probe", "components": [{"type": "TraceProbe", "panel": "Canvas", "label": "Label"}]},
        {"name": "Label", "components": [{"type": "TextElement", "text": "shown"}]},
        {"name": "Canvas", "children": [{"name": "Close", "components": [{"type": "Button",
            "onClick": [{"object": "Probe", "component": "TraceProbe", "operation": "hide"}]}]}]}]})");
    // By 0.04 s the command line's click has already hidden Canvas, so this one meets a button
    // that is not shown.
    assets.write("timeline.json", R"({"events": [{"t": 0.04, "click": "Canvas/Close"}]})");
    // With steps of 0.02, the click at 0.01 falls in frame 1 and the one at 0.04 in frame 2. The
    // refused click is only logged, and the run still exits with 0.
    ASSERT_EQ(sim(traced({"--scene", (assets.dir() / "clicks.json").string(), "--frames", "3",
                          "--dt", "0.02", "--seed", "1", "--click", "Canvas/Close@0.01", "--input",
                          (assets.dir() / "timeline.json").string()})),
              0);
    // The click is recorded before the changes it causes. In frame 3 the probe reaches 0.06 s and
    // calls hide() again, but nothing changes, so only its preference appears.
    const std::vector<std::string> expected{
        "1 scene",
        "1 log probe started",
        "1 log roll " + std::to_string(Random(1).range(0, 1000)),
        "1 click Canvas/Close",
        "1 active Canvas",
        "1 text Label hidden",
        "2 log cannot click: the button \"Canvas/Close\" is not shown",
        "3 pref",  // the probe writes its preference after 0.05 s
        "3 end"};
    EXPECT_EQ(traceEvents(), expected);
}

TEST_F(SimCommand, TheSameArgumentsAndSeedGiveTheSameBytes) {
    auto args =
        traced({"--seconds", "0.5", "--seed", "42", "--sample", "Probe:TraceProbe.elapsed"});
    ASSERT_EQ(sim(args), 0);
    const std::string first = assets.read("trace.jsonl");
    ASSERT_EQ(sim(args), 0);
    EXPECT_EQ(assets.read("trace.jsonl"), first);
    // No --dt is given, so this also pins the default step: 0.5 s ending on frame 30 means 60
    // frames a second.
    EXPECT_NE(first.find("\"frame\":30,\"type\":\"end\""), std::string::npos);
}

TEST_F(SimCommand, APreferenceFileSetAsideIsReportedInTheTraceBeforeTheNextWrite) {
    const auto prefs = assets.write("prefs.json", "not json");
    // The arguments are spelled out because traced() would add --fresh beside --prefs.
    ASSERT_EQ(
        sim({"--assets", assets.dir().string(), "--prefs", prefs.string(), "--frames", "3", "--dt",
             "0.025", "--seed", "1", "--trace", (assets.dir() / "trace.jsonl").string()}),
        0);
    auto events = traceEvents();
    // Read by the probe's write in frame 2, and reported before it.
    ASSERT_EQ(events.size(), 7u);
    // The parser stops at column 2 because "n" could begin null but "no" cannot. The text ends
    // before the new file name, so only the start of the event is compared.
    const std::string warning = "2 log preferences file " + prefs.string() +
                                " is not a JSON object of preferences (line 1, column 2: syntax "
                                "error while parsing value - invalid literal; last read: 'no'); "
                                "set aside as ";
    EXPECT_EQ(events[4].rfind(warning, 0), 0u) << events[4];
    // Once its start is checked, the event is replaced by a fixed word so that the whole list can
    // be compared without knowing the new file name.
    events[4] = "set aside";
    const std::vector<std::string> expected{
        "1 scene",
        "1 log probe started",
        "1 log roll " + std::to_string(Random(1).range(0, 1000)),
        "2 active Canvas/Panel",
        "set aside",
        "2 pref",
        "3 end"};
    EXPECT_EQ(events, expected);
}

TEST_F(SimCommand, ExitCodesTellBadArgumentsFromAFailedScene) {
    const std::string dir = assets.dir().string();
    // 1e400 is beyond the range of a double, which ends near 1.8e308, so the time cannot be held
    // as a finite number.
    assets.write("overflow.json", R"({"events": [{"t": 1e400, "key": "C", "action": "down"}]})");
    assets.write("unknown-button.json",
                 R"({"events": [{"t": 1, "button": "Jmup", "action": "down"}]})");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Code 2 covers bad options and unusable input files, and 3 a scene that fails to load. A
    // repeated --frames is refused while --click may repeat, and clicks on objects that do not
    // exist still leave the code at 0. 1e39 fits a double but not a float, whose limit is about
    // 3.4e38.
    const Case cases[] = {
        {{"--assets", dir, "--frames", "2", "--fresh"}, 0},
        {{"--assets", dir, "--frames", "two"}, 2},
        {{"--assets", dir, "--wobble"}, 2},
        {{"--assets", dir, "--frames", "2", "--seconds", "1"}, 2},
        {{"--assets", dir, "--level", "9"}, 2},
        {{"--assets", dir, "--sample", "Probe:TraceProbe.speed"}, 2},
        {{"--assets", dir, "--click", "Canvas/Button"}, 2},
        {{"--assets", dir, "--input", dir + "/missing.json"}, 2},
        {{"--assets", dir, "--seconds", "1e18"}, 2},
        {{"--assets", dir, "--dt", "1e-300"}, 2},
        {{"--assets", dir, "--input", dir + "/overflow.json"}, 2},
        {{"--assets", dir, "--input", dir + "/unknown-button.json"}, 2},
        {{"--assets", dir, "--sample", ""}, 2},
        {{"--assets", dir, "--prefs", ""}, 2},
        {{"--assets", dir, "--frames", "2", "--frames", "3"}, 2},
        {{"--assets", dir, "--click", "Canvas/Button@1e39"}, 2},
        {{"--assets", dir, "--ads-latency", "1e300"}, 2},
        {{"--assets", dir, "--frames", "2", "--fresh", "--click", "A@0", "--click", "B@0"}, 0},
        {{"--assets", dir, "--fresh", "--level", "1"}, 3},
        {{"--assets", dir, "--fresh", "--scene", dir + "/broken.json"}, 3},
    };
    for (const Case& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        EXPECT_EQ(sim(c.args), c.code) << line;
    }
}

// A full disk: the run ends with its own exit code and says why, and the
// warnings that went into the lost trace reach standard error.
TEST_F(SimCommand, ATraceThatCannotBeWrittenEndsTheRunWithExitCodeFour) {
    testing::internal::CaptureStderr();
    // On Linux, writes to /dev/full fail as if the disk were full. No object is called Nowhere, so
    // the click adds a warning to the trace that gets lost.
    const int code = sim({"--assets", assets.dir().string(), "--fresh", "--frames", "5", "--click",
                          "Nowhere@0.02", "--trace", "/dev/full"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 4);
    EXPECT_NE(
        err.find("crownrun sim: cannot write the trace to /dev/full: No space left on device"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("warning: cannot click"), std::string::npos) << err;
}

// An ad's notification is raised on the SDK's thread after a frame; sampling
// drains it into the trace sooner, but must not change what it says.
TEST_F(SimCommand, ThreadedLinesCarryTheFrameAfterWhichTheyWereRaised) {
    assets.write("ads.json", R"({"objects": [
        {"name": "Probe", "components": [{"type": "TraceProbe"}]},
        {"name": "Ads", "components": [{"type": "AdManager", "bn": "b"}]}]})");
    auto adLine = [&](std::vector<std::string> extra) {
        // Forty frames leave ten after the ad loads at frame 30, time enough for its line to reach
        // the trace even without sampling.
        std::vector<std::string> args{
            "--scene", (assets.dir() / "ads.json").string(), "--frames", "40", "--seed", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        // This has to be EXPECT: the ASSERT macros return without a value, which a lambda
        // returning a string does not allow.
        EXPECT_EQ(sim(traced(args)), 0);
        std::istringstream trace(assets.read("trace.jsonl"));
        for (std::string line; std::getline(trace, line);)
            if (line.find("HandleAdLoaded") != std::string::npos) return line;
        return std::string("no line");
    };
    // The run without samples is the reference. The two below must give the identical line, time
    // and frame included, however often sampling drains the queue.
    const std::string plain = adLine({});
    // Requested in frame 1 and loaded 0.5 s of ads time later: raised after frame 30.
    EXPECT_NE(plain.find("\"t\":0.5,\"frame\":30,"), std::string::npos) << plain;
    EXPECT_EQ(adLine({"--sample", "Probe:TraceProbe.elapsed"}), plain);
    EXPECT_EQ(adLine({"--sample", "Probe:TraceProbe.elapsed", "--sample-every", "30"}), plain);
}

TEST(ButtonClick, PressesAShownButtonsBoundOperationsAndReportsIt) {
    TestWorld world;
    SceneObject& panel = world.create("Panel");
    SceneObject& target = world.create("Target");
    auto& probe = target.add<TraceProbe>();
    probe.panel = panel.ref();
    // The button is a child of the panel that it hides, so its own first press makes it impossible
    // to press again.
    SceneObject& button = world.create("Button", Vec3(0.0f), &panel.transform());
    button.add<Button>().onClick.push_back({target.ref(), "TraceProbe", "hide"});

    struct Presses : Runtime::Observer {
        std::vector<std::string> paths;
        void buttonPressed(SceneObject& o) override { paths.push_back(o.path()); }
    } presses;
    world.runtime.addObserver(&presses);
    // The returned string is the reason for a refusal, and an empty one means the button was
    // pressed.
    EXPECT_EQ(app::clickButton(world.runtime, "Panel/Nope"), "no object at path \"Panel/Nope\"");
    EXPECT_EQ(app::clickButton(world.runtime, "Target"), "\"Target\" has no Button");
    EXPECT_EQ(app::clickButton(world.runtime, "Panel/Button"), "");
    // No frame has run since the click, so the bound operation must have been carried out inside
    // clickButton.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(app::clickButton(world.runtime, "Panel/Button"),
              "the button \"Panel/Button\" is not shown");
    // Four clicks were tried, but observers hear only of the one that went through.
    EXPECT_EQ(presses.paths, std::vector<std::string>{"Panel/Button"});
    // presses is destroyed before world, so it has to be removed here or the runtime would be left
    // pointing at a dead observer.
    world.runtime.removeObserver(&presses);
}

}  // namespace
}  // namespace crown::test
