// The real game in a window under Xvfb, driven through the mouse path: the
// autopilot plays level 1 while screenshots are taken; when the continue panel
// comes up the test clicks its button with the mouse, closes the interstitial
// and sees level 2 load. Pictures are checked by regions against the colours
// that should be there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "render/PngImage.h"
#include "render/XvfbDisplay.h"

namespace crown::render {
namespace {

namespace fs = std::filesystem;
using test::PngImage;
using test::Rgba;

// A child process with its standard input and output on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Child() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The next line of output, or false at its end or after `seconds`.
    bool readLine(std::string& line, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }
    void write(const std::string& text) {
        if (::write(toChild_, text.data(), text.size()) < 0)
            ADD_FAILURE() << "child's input closed";
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

int levelsBuilt() {
    std::ifstream in(fs::path(CROWN_ASSET_DIR) / "build.json");
    auto build = nlohmann::json::parse(in, nullptr, false);
    if (build.is_discarded() || !build.contains("scenes")) return 0;
    return int(build["scenes"].size()) - 1;
}

// The colour the scenes give the countdown text (white when they leave it).
Rgba countdownColour() {
    Rgba colour{255, 255, 255, 255};
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("name", "") == "startText" && j.contains("components"))
                for (const auto& c : j["components"])
                    if (c.value("type", "") == "TextElement" && c.contains("colour")) {
                        auto v = c["colour"];
                        colour = {int(v[0].get<double>() * 255), int(v[1].get<double>() * 255),
                                  int(v[2].get<double>() * 255), 255};
                    }
            for (const auto& [key, value] : j.items()) visit(value);
        } else if (j.is_array()) {
            for (const auto& value : j) visit(value);
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(CROWN_ASSET_DIR))
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            visit(nlohmann::json::parse(in, nullptr, false));
        }
    return colour;
}

bool near(Rgba p, Rgba want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

TEST(PlayGame, SLOW_AutopilotWinsLevelOneAndTheMouseContinuesToLevelTwo) {
    if (const char* why = test::windowTestsUnavailable()) GTEST_SKIP() << why;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    if (levelsBuilt() < 2) GTEST_SKIP() << "the game's levels are not in assets/build.json yet";

    // Per process: other checkouts on the same machine run this test too.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("play-game-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto shot = [&](const char* name) { return (dir / name).string(); };
    Child play({"xvfb-run",
                "-a",
                "-s",
                "-screen 0 800x600x24",
                CROWNRUN_EXE,
                "play",
                "--level",
                "1",
                "--fresh",
                "--seed",
                "3",
                "--window",
                "640x360",
                "--fixed-dt",
                "0.0166667",
                "--autopilot",
                "--no-sound",
                "--input-script",
                "-",
                "--screenshot-at",
                "1.2:" + shot("countdown.png"),
                "--screenshot-at",
                "7:" + shot("race.png"),
                "--quit-at",
                "300"});

    // The log lines the test acts on (formats in docs/play.md).
    std::map<std::string, float> playerZ;
    std::map<std::string, std::pair<int, int>> raceCalls;  // draw calls, state changes
    std::string line, log;
    double panelAt = 0.0, adClosedAt = -1.0, level2At = -1.0;
    bool clicked = false, level2 = false, quitSent = false;
    // M turns the sound off before the countdown's picture, and on again after it.
    play.write("0.5 key m down\n0.55 key m up\n1.5 key m down\n1.55 key m up\n");
    std::vector<std::string> soundSwitches;
    while (play.readLine(line, 400.0)) {
        if (char state[8] = {};
            std::sscanf(line.c_str(), "crownrun play: sound %7s at", state) == 1)
            soundSwitches.push_back(state);
        log += line + "\n";
        if (line.find("running the headless race instead") != std::string::npos)
            GTEST_SKIP() << "no OpenGL ES 3 window under Xvfb: " << line;
        char word[512] = {};
        double t = 0.0, wait = 0.0;
        int x = 0, y = 0, index = 0;
        float px = 0, py = 0, pz = 0;
        int draws = 0, changes = 0;
        if (std::sscanf(line.c_str(),
                        "crownrun play: screenshot at %*f s saved to %511s (player at %f %f %f); "
                        "%d draw calls, %d state changes",
                        word, &px, &py, &pz, &draws, &changes) == 6) {
            playerZ[word] = pz;
            raceCalls[word] = {draws, changes};
        }
        if (std::sscanf(line.c_str(), "crownrun play: %511s shown at %lf s", word, &t) == 2)
            panelAt = t;
        if (auto at = line.rfind("\" at ");
            !clicked && line.find("  button ") != std::string::npos &&
            line.find("ontinue") != std::string::npos && at != std::string::npos &&
            std::sscanf(line.c_str() + at, "\" at %d %d", &x, &y) == 2) {
            // The end panel: picture it, then click its button with the mouse a moment later.
            std::ostringstream script;
            script << "0 screenshot " << shot("continue.png") << "\n"
                   << panelAt + 0.5 << " down " << x << " " << y << "\n"
                   << panelAt + 0.55 << " up " << x << " " << y << "\n";
            play.write(script.str());
            clicked = true;
        }
        if (clicked &&
            std::sscanf(line.c_str(),
                        "crownrun play: %*s ad %*s shown at %lf s; close at %d %d after %lf s", &t,
                        &x, &y, &wait) == 4) {
            // The interstitial before the next level: picture it twice while it
            // holds the game, then close it once it may be.
            adClosedAt = t + wait + 0.3;
            std::ostringstream script;
            script << t + 1.0 << " screenshot " << shot("ad-early.png") << "\n"
                   << t + wait - 0.5 << " screenshot " << shot("ad-late.png") << "\n"
                   << adClosedAt << " down " << x << " " << y << "\n"
                   << adClosedAt << " up " << x << " " << y << "\n";
            play.write(script.str());
        }
        if (clicked &&
            std::sscanf(line.c_str(), "crownrun play: scene %d (%*[^)]) loaded at %lf", &index,
                        &t) == 2 &&
            index == 2) {
            level2 = true;
            level2At = t;
        }
        if (level2 && !quitSent) {
            play.write("0 screenshot " + shot("next.png") + "\n");
            play.write("0 quit\n");
            quitSent = true;
        }
    }
    EXPECT_EQ(play.wait(), 0) << log;
    ASSERT_TRUE(clicked) << "the continue panel never came up:\n" << log;
    ASSERT_TRUE(level2) << "level 2 did not load after the click:\n" << log;

    // During the countdown the centre shows its text in the scene's colour.
    const Rgba text = countdownColour();
    PngImage countdown = PngImage::read(shot("countdown.png"));
    ASSERT_FALSE(countdown.empty());
    EXPECT_GT(countdown.share(0.35, 0.2, 0.65, 0.65, [&](Rgba p) { return near(p, text, 12); }),
              0.01)
        << "countdown text in the centre";

    // After GO the runner has run forward, and the banner strip sits at the bottom.
    EXPECT_EQ(soundSwitches, (std::vector<std::string>{"off", "on"}));
    // The sound button in the upper-left corner shows the sound crossed out in red.
    auto crossRed = [](Rgba p) { return p.r > 200 && p.g < 120 && p.b < 120; };
    EXPECT_GT(countdown.share(0.0, 0.0, 0.06, 0.1, crossRed), 0.005) << "the muted sound button";

    ASSERT_TRUE(playerZ.contains(shot("countdown.png")) && playerZ.contains(shot("race.png")));
    // A race frame's GL calls: a few instanced draws, each after a handful of state changes.
    const auto [draws, changes] = raceCalls[shot("race.png")];
    EXPECT_GT(draws, 2);
    EXPECT_LE(draws, 60);
    EXPECT_GT(changes, draws);
    EXPECT_GT(playerZ[shot("race.png")], playerZ[shot("countdown.png")] + 2.0f);
    PngImage race = PngImage::read(shot("race.png"));
    ASSERT_FALSE(race.empty());
    auto bannerWhite = [](Rgba p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    EXPECT_GT(race.share(0.0, 0.95, 1.0, 1.0, bannerWhite), 0.6) << "banner strip";
    EXPECT_LT(race.share(0.0, 0.6, 1.0, 0.85, bannerWhite), 0.3) << "and only a strip";
    // The HUD's progress bar runs along the top: a dark track over the sky.
    auto track = [](Rgba p) { return p.r < 90 && p.g < 100 && p.b < 140; };
    EXPECT_GT(race.share(0.3, 0.12, 0.7, 0.16, track), 0.25) << "the progress bar";

    // The continue panel: its button in the buttons' colour, over a backdrop
    // that darkens the view around it.
    PngImage end = PngImage::read(shot("continue.png"));
    ASSERT_FALSE(end.empty());
    auto buttonBlue = [](Rgba p) { return near(p, {51, 153, 255, 255}, 20); };
    EXPECT_GT(end.share(0.4, 0.52, 0.6, 0.62, buttonBlue), 0.5) << "the continue button";
    auto darkened = [](Rgba p) { return p.r < 90 && p.g < 100 && p.b < 130; };
    EXPECT_GT(end.share(0.26, 0.3, 0.32, 0.65, darkened), 0.8) << "the panel's backdrop";

    // The ad holds the game: the player stands where the level ended while it is
    // up, and the next level loads only once it has closed.
    for (const char* name : {"ad-early.png", "ad-late.png"}) {
        ASSERT_TRUE(playerZ.contains(shot(name))) << name << " was not taken:\n" << log;
        EXPECT_EQ(playerZ[shot(name)], playerZ[shot("ad-early.png")]) << name;
        PngImage ad = PngImage::read(shot(name));
        ASSERT_FALSE(ad.empty());
        EXPECT_GT(ad.share(0.0, 0.6, 1.0, 0.9,
                           [](Rgba p) {
                               return near(p, {28, 32, 48, 255}, 6);
                           }),
                  0.9)
            << name << " shows the ad";
    }
    EXPECT_GE(level2At, adClosedAt);

    // The next level starts with its countdown again.
    PngImage next = PngImage::read(shot("next.png"));
    ASSERT_FALSE(next.empty());
    EXPECT_GT(next.share(0.35, 0.2, 0.65, 0.65, [&](Rgba p) { return near(p, text, 12); }), 0.01)
        << "level 2's countdown";
}

}  // namespace
}  // namespace crown::render
