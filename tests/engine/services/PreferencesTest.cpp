#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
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

TEST_F(PreferencesFile, AnUnreadableFileIsSetAsideWithAWarningAndReadingGoesOnWithDefaults) {
    const char* corrupt[] = {
        "{\"levelReached\": 3",                      // cut short
        "[1, 2, 3]",                                 // not an object
        "{\"levelReached\": \"three\"}",             // not an integer
        "{\"levelReached\": 2.5}",                   //
        "{\"levelReached\": 18446744073709551615}",  // does not fit 32 bits
        "{\"levelReached\": -2147483649}",           //
        "",                                          // empty
    };
    for (const char* text : corrupt) {
        fs::remove_all(dir);
        warnings.clear();
        write(text);
        FilePreferences prefs(file, log);
        EXPECT_EQ(prefs.getInt("levelReached"), 0) << text;
        ASSERT_EQ(warnings.size(), 1u) << text;
        EXPECT_NE(warnings[0].find("set aside"), std::string::npos) << warnings[0];

        // The bad file is kept, byte for byte, beside the new one.
        auto files = filesBeside();
        ASSERT_EQ(files.size(), 1u) << text;
        EXPECT_EQ(files[0].filename().string().rfind("prefs.json.corrupt-", 0), 0u);
        std::ifstream in(files[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

        prefs.setInt("levelReached", 2);
        EXPECT_EQ(FilePreferences(file, log).getInt("levelReached"), 2) << text;
    }
}

TEST_F(PreferencesFile, TwoCorruptFilesInTheSameSecondAreBothKept) {
    write("not json");
    FilePreferences first(file, log);
    write("also not json");
    FilePreferences second(file, log);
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
