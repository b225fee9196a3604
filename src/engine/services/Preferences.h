#pragma once
// Integer preferences by key: a JSON file for the game, memory for tests.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace crown::engine {

class Log;
struct PreferencesDocument;

class Preferences {
public:
    using Listener = std::function<void(const std::string& key, int value)>;
    virtual ~Preferences() = default;

    virtual std::optional<int> find(std::string_view key) const = 0;
    int getInt(std::string_view key, int fallback = 0) const {
        return find(key).value_or(fallback);
    }
    bool has(std::string_view key) const { return find(key).has_value(); }
    void setInt(std::string_view key, int value);
    // Called after every write (the sim trace listens here).
    void setListener(Listener listener) { listener_ = std::move(listener); }

protected:
    virtual void store(const std::string& key, int value) = 0;

private:
    Listener listener_;
};

class MemoryPreferences : public Preferences {
public:
    std::optional<int> find(std::string_view key) const override;

protected:
    void store(const std::string& key, int value) override { values_[key] = value; }

private:
    std::map<std::string, int, std::less<>> values_;
};

// The preference text (see PreferencesText.h) in a file, read on first use.
// Every write goes to a new temporary file beside the target, created
// exclusively, synced and renamed over it, so a crash or a second writer
// leaves the old or the new file, never half of one. A symlinked file is
// written through to its target. Bytes that are not a JSON object are set aside
// under a new name with a warning; a file that exists but cannot be read is
// never replaced: its values stay in memory for the run. An unwritable
// directory keeps the values in memory too.
class FilePreferences : public Preferences {
public:
    FilePreferences(std::filesystem::path file, Log& log);
    ~FilePreferences() override;
    std::optional<int> find(std::string_view key) const override;
    const std::filesystem::path& file() const { return file_; }

    // $XDG_CONFIG_HOME/crownrun/prefs.json, else ~/.config/crownrun/prefs.json.
    static std::filesystem::path defaultFile();
    // Test hook: called after the temporary file is written, before the rename.
    std::function<void()> beforeRename;

protected:
    void store(const std::string& key, int value) override;

private:
    // Reading waits for the first look-up, so its warnings reach whatever
    // listens to the log by then (the sim trace), not only standard error.
    const PreferencesDocument& document() const;
    void read() const;
    // Renames the file beside itself; false (the file kept) when it cannot.
    bool setAside(const std::string& problem, const char* outcome = "using defaults") const;
    bool writeFile() const;
    void removeStaleTemporaries(const std::filesystem::path& target) const;

    // A save writes FILE.tmp-XXXXXX beside the file, then renames it over the file.
    static constexpr const char* kTempSuffix = ".tmp-";
    // How long a temporary file may sit untouched before a save takes it for a leftover.
    static constexpr std::chrono::seconds kStaleTemporary{60};

    std::filesystem::path file_;
    Log& log_;
    mutable std::unique_ptr<PreferencesDocument> document_;  // once read
    mutable bool keepFile_ = false;  // the file could not be read or set aside: never replace it
    bool unsaved_ = false;           // the last write failed
    mutable bool swept_ = false;     // leftover temporary files were looked for
};

}  // namespace crown::engine
