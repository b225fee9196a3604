#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/Preferences.h"

namespace crown::test {
namespace {

using namespace crown::engine;
namespace fs = std::filesystem;

// A scratch directory per test, and a log that keeps its warnings.
class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Other test runs may share the temporary directory: the pid keeps them apart.
        dir = fs::path(::testing::TempDir()) /
              ("prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "crownrun" / "prefs.json";
        log.addSink([this](const LogRecord& r) {
            if (r.level == LogLevel::Warning) warnings.push_back(r.text);
        });
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    void write(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A case of a table starts with no warnings; the log tells the same
    // warning apart from the last case's only after a flush.
    void nextCase() {
        log.flushRepeats();
        warnings.clear();
    }
    std::vector<fs::path> filesBeside() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(file.parent_path())) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir, file;
    Log log{false};
    std::vector<std::string> warnings;
};

TEST_F(PreferencesFile, ValuesSurviveAReopenAndAbsentKeysGiveTheFallback) {
    {
        FilePreferences prefs(file, log);
        EXPECT_EQ(prefs.getInt("levelReached"), 0);
        EXPECT_EQ(prefs.getInt("levelReached", 7), 7);
        EXPECT_FALSE(prefs.has("levelReached"));
        prefs.setInt("levelReached", 4);
        prefs.setInt("other", -12);
    }
    FilePreferences reopened(file, log);
    EXPECT_EQ(reopened.getInt("levelReached"), 4);
    EXPECT_EQ(reopened.getInt("other"), -12);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(filesBeside(), std::vector<fs::path>{file});  // no temporary left behind
}

TEST_F(PreferencesFile, AWriteInterruptedBeforeTheRenameLeavesTheOldValueReadable) {
    FilePreferences prefs(file, log);
    prefs.setInt("levelReached", 3);

    // While the new file is complete but not yet in place, a reader sees the old value.
    int seenDuringWrite = -1;
    prefs.beforeRename = [&] {
        seenDuringWrite = FilePreferences(file, log).getInt("levelReached");
    };
    prefs.setInt("levelReached", 4);
    EXPECT_EQ(seenDuringWrite, 3);
    EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 4);

    // The process dies at that point: the file on disk still holds the last whole write.
    prefs.beforeRename = [] { throw std::runtime_error("killed before the rename"); };
    EXPECT_THROW(prefs.setInt("levelReached", 5), std::runtime_error);
    FilePreferences afterCrash(file, log);
    EXPECT_EQ(afterCrash.getInt("levelReached"), 4);
    EXPECT_TRUE(warnings.empty());
    // ...and the next write goes through over the leftover temporary file.
    afterCrash.setInt("levelReached", 6);
    EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 6);
}

TEST_F(PreferencesFile,
       BytesThatAreNotAnObjectAreSetAsideWithAWarningAndReadingGoesOnWithDefaults) {
    const std::string corrupt[] = {
        "{\"levelReached\": 3",            // cut short
        "[1, 2, 3]",                       // not an object
        "",                                // empty
        "{\"levelReached\": 4, \"x\": " +  // nested too deep to write back
            std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const std::string& text : corrupt) {
        const std::string shown = text.substr(0, 40);
        fs::remove_all(dir);
        nextCase();
        write(text);
        FilePreferences prefs(file, log);
        EXPECT_EQ(prefs.getInt("levelReached"), 0) << shown;
        ASSERT_EQ(warnings.size(), 1u) << shown;
        EXPECT_NE(warnings[0].find("set aside"), std::string::npos) << warnings[0];

        // The bad file is kept, byte for byte, beside the new one.
        auto files = filesBeside();
        ASSERT_EQ(files.size(), 1u) << shown;
        EXPECT_EQ(files[0].filename().string().rfind("prefs.json.corrupt-", 0), 0u);
        std::ifstream in(files[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

        prefs.setInt("levelReached", 2);
        EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 2) << shown;
    }
}

// A number no double holds costs only its own key: the file is set aside
// byte for byte, and every readable key is written back at once.
TEST_F(PreferencesFile, ANumberOutOfRangeCostsOnlyItsKey) {
    struct Case {
        const char* text;
        std::optional<int> levelReached;
        const char* dropped;  // as the warning names it
    };
    const Case cases[] = {
        {R"({"levelReached": 4, "x": 1e400})", 4, R"("x")"},
        {R"({"levelReached": -1e999, "mute": 1})", std::nullopt, R"("levelReached")"},
        {R"({"a": [1, {"b": 2e500}], "levelReached": 2, "c": 1e400})", 2, R"("a", "c")"},
        {R"({"s": "1e400 \" 1e400", "levelReached": 3, "x": [1e400]})", 3, R"("x")"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        nextCase();
        write(c.text);
        FilePreferences prefs(file, log);
        EXPECT_EQ(prefs.find("levelReached"), c.levelReached) << c.text;
        ASSERT_FALSE(warnings.empty()) << c.text;  // the string "s" is also ignored, with its own
        EXPECT_NE(warnings.back().find(std::string("out of range in ") + c.dropped + "; set aside"),
                  std::string::npos)
            << warnings.back();
        const auto files = filesBeside();
        ASSERT_EQ(files.size(), 2u) << c.text;
        std::ifstream aside(files[1]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);
        // What could be read is on disk already, before any write of the game's.
        EXPECT_EQ(FilePreferences(file, log).find("levelReached"), c.levelReached) << c.text;
    }
    EXPECT_EQ(FilePreferences(file, log).find("mute"), std::nullopt);
    std::ifstream kept(file);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(kept), {}).find("1e400 \\\" 1e400"),
              std::string::npos);
}

// Saves cut short by a kill leave temporary files behind: the next run's
// first save clears the old ones of its own naming, and a save keeps the
// file's mode, also through a symbolic link.
TEST_F(PreferencesFile, SavingClearsOldLeftoversAndKeepsTheFilesMode) {
    const fs::path folder = file.parent_path();
    write(R"({"levelReached": 2})");
    fs::permissions(file, fs::perms(0644));
    auto leftover = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(folder / name) << "{";
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - age);
    };
    leftover("prefs.json.tmp-a1B2c3", std::chrono::minutes(120));
    leftover("prefs.json.tmp-d4E5f6", std::chrono::minutes(5));
    leftover("prefs.json.tmp-g7H8i9", std::chrono::minutes(0));     // another process's, in flight
    leftover("prefs.json.tmp-h8I9j0k", std::chrono::minutes(120));  // not of its naming
    leftover("other.json.tmp-a1B2c3", std::chrono::minutes(120));   // another file's
    FilePreferences prefs(file, log);
    prefs.setInt("levelReached", 3);
    std::vector<std::string> names;
    for (const fs::path& p : filesBeside()) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"other.json.tmp-a1B2c3", "prefs.json",
                                               "prefs.json.tmp-g7H8i9", "prefs.json.tmp-h8I9j0k"}));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));

    const fs::path target = folder / "real.json";
    fs::rename(file, target);
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink("real.json", file);
    FilePreferences(file, log).setInt("levelReached", 4);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 4);
}

TEST_F(PreferencesFile, AValueOfAnotherKindIsIgnoredWithAWarningAndKeptOnTheNextWrite) {
    struct Case {
        const char* text;
        std::optional<int> levelReached;  // as read
        size_t warnings;
    };
    const Case cases[] = {
        {R"({"levelReached": 4, "sound": "on"})", 4, 1},
        {R"({"levelReached": 5.0})", 5, 0},  // a whole number however written
        {R"({"levelReached": -2147483648, "big": 2147483648})", INT32_MIN, 1},
        {R"({"levelReached": 2.5, "mute": 1})", std::nullopt, 1},
        {R"({"levelReached": "three"})", std::nullopt, 1},
        {R"({"levelReached": 18446744073709551615})", std::nullopt, 1},
        {R"({"a": null, "b": [1, "two"], "c": {"d": true}, "levelReached": 7})", 7, 3},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        nextCase();
        write(c.text);
        FilePreferences prefs(file, log);
        EXPECT_EQ(prefs.find("levelReached"), c.levelReached) << c.text;
        EXPECT_EQ(warnings.size(), c.warnings) << c.text;
        for (auto& w : warnings) EXPECT_NE(w.find("ignored"), std::string::npos) << w;

        // The next write changes its own key and gives every other back as it was.
        prefs.setInt("written", 1);
        EXPECT_EQ(filesBeside(), std::vector<fs::path>{file}) << c.text;
        std::ifstream in(file);
        auto expected = nlohmann::json::parse(c.text);
        expected["written"] = 1;
        EXPECT_EQ(nlohmann::json::parse(in), expected) << c.text;
        EXPECT_EQ(FilePreferences(file, log).find("levelReached"), c.levelReached) << c.text;
    }
}

TEST_F(PreferencesFile, ADirectoryOrAFileThatCannotBeReadIsLeftAsItIsAndValuesStayInMemory) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> intact;
    };
    const Case cases[] = {
        {"a directory",
         [&] {
             fs::create_directories(file);
             std::ofstream(file / "inside") << "kept";
         },
         [&] { return fs::exists(file / "inside"); }},
        {"a pipe",  // opening it for reading would wait for a writer for ever
         [&] {
             fs::create_directories(file.parent_path());
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         [&] { return fs::is_fifo(file); }},
        {"a file without read permission",
         [&] {
             write("{\"levelReached\": 8}");
             fs::permissions(file, fs::perms::none);
         },
         [&] {
             fs::permissions(file, fs::perms::owner_read);
             std::ifstream in(file);
             return std::string(std::istreambuf_iterator<char>(in), {}) == "{\"levelReached\": 8}";
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        nextCase();
        c.make();
        // Permissions do not stop root, so that case only means something for a user.
        if (c.what == std::string("a file without read permission") && ::geteuid() == 0) continue;
        {
            FilePreferences prefs(file, log);
            EXPECT_EQ(prefs.getInt("levelReached"), 0) << c.what;
            prefs.setInt("levelReached", 3);
            EXPECT_EQ(prefs.getInt("levelReached"), 3) << c.what;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find("cannot be read"), std::string::npos) << warnings[0];
        EXPECT_TRUE(c.intact()) << c.what;
        EXPECT_EQ(filesBeside(), std::vector<fs::path>{file}) << c.what;  // nothing set aside
    }
}

TEST_F(PreferencesFile, TwoCorruptFilesInTheSameSecondAreBothKept) {
    write("not json");
    FilePreferences first(file, log);
    first.has("levelReached");  // the file is read on first use
    write("also not json");
    FilePreferences second(file, log);
    second.has("levelReached");
    EXPECT_EQ(filesBeside().size(), 2u);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(PreferencesFile, AnUnwritableDirectoryKeepsTheValueInMemoryWithOneWarning) {
    // A plain file where the directory should be: no user, not even root, can write there.
    fs::create_directories(dir);
    std::ofstream(dir / "crownrun") << "in the way";
    FilePreferences prefs(file, log);
    prefs.setInt("levelReached", 5);
    prefs.setInt("levelReached", 6);
    EXPECT_EQ(prefs.getInt("levelReached"), 6);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("kept in memory"), std::string::npos) << warnings[0];
}

TEST_F(PreferencesFile, ALinkAtATemporaryNameIsNeverFollowed) {
    write("{\"levelReached\": 1}");
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "untouched";
    fs::create_symlink(victim, file.string() + ".tmp");
    FilePreferences prefs(file, log);
    prefs.setInt("levelReached", 2);
    prefs.setInt("levelReached", 3);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
    EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PreferencesFile, ASymlinkedFileIsWrittenThroughToItsTargetAndStaysALink) {
    const fs::path real = dir / "elsewhere" / "real.json";
    fs::create_directories(real.parent_path());
    std::ofstream(real) << "{\"levelReached\": 2}";
    fs::create_directories(file.parent_path());
    const fs::path link = fs::path("..") / "elsewhere" / "real.json";
    fs::create_symlink(link, file);

    FilePreferences prefs(file, log);
    EXPECT_EQ(prefs.getInt("levelReached"), 2);
    prefs.setInt("levelReached", 3);
    ASSERT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), link);
    std::ifstream in(real);
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json({{"levelReached", 3}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), {}), 1);
    EXPECT_TRUE(warnings.empty());
}

// Two instances of the game write at once while a third reads: each write is
// whole, so the reader never sees an empty or partial file.
TEST_F(PreferencesFile, ThreadedWritersNeverShowAReaderAPartialFile) {
    Log quiet(false);
    FilePreferences(file, quiet).setInt("levelReached", 0);
    constexpr int kWrites = 400;
    std::atomic<int> writing{2};
    auto writer = [&](int first) {
        FilePreferences prefs(file, quiet);
        for (int i = 0; i < kWrites; ++i) prefs.setInt("levelReached", first + i);
        --writing;
    };
    std::thread a(writer, 0), b(writer, 1000);
    int reads = 0, bad = 0;
    std::string example;
    while (writing > 0) {
        std::ifstream in(file);
        std::string text(std::istreambuf_iterator<char>(in), {});
        ++reads;
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object() || !json.contains("levelReached")) {
            ++bad;
            example = text;
        }
    }
    a.join();
    b.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads, for example \"" << example << "\"";
    EXPECT_EQ(filesBeside(), std::vector<fs::path>{file});  // no temporary left behind
}

TEST(Preferences, TheMemoryStoreAndTheListenerSeeEveryWrite) {
    MemoryPreferences prefs;
    std::vector<std::pair<std::string, int>> heard;
    prefs.setListener([&](const std::string& key, int value) { heard.emplace_back(key, value); });
    EXPECT_EQ(prefs.getInt("levelReached", -1), -1);
    prefs.setInt("levelReached", 10);
    EXPECT_EQ(prefs.getInt("levelReached"), 10);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"levelReached", 10}}));
}

TEST(Preferences, TheDefaultFileFollowsXdgConfigHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(FilePreferences::defaultFile(), fs::path("/tmp/xdg/crownrun/prefs.json"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(FilePreferences::defaultFile(),
                  fs::path(home) / ".config" / "crownrun" / "prefs.json");
    }
    if (savedXdg)
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace crown::test
