#pragma once
// Integer preferences by key: a JSON file for the game, memory for tests.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace crown::engine {

class Log;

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

// A JSON object of integers. Every write goes to a temporary file that is
// synced and renamed over the old one, so a crash leaves the old or the new
// file, never half of one. A file that cannot be read is set aside under a new
// name with a warning; an unwritable directory keeps the value in memory.
class FilePreferences : public Preferences {
public:
    FilePreferences(std::filesystem::path file, Log& log);
    std::optional<int> find(std::string_view key) const override;
    const std::filesystem::path& file() const { return file_; }

    // $XDG_CONFIG_HOME/crownrun/prefs.json, else ~/.config/crownrun/prefs.json.
    static std::filesystem::path defaultFile();
    // Test hook: called after the temporary file is written, before the rename.
    std::function<void()> beforeRename;

protected:
    void store(const std::string& key, int value) override;

private:
    void read();
    bool writeFile();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    bool unsaved_ = false;  // the last write failed
};

}  // namespace crown::engine
