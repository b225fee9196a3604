#include "engine/services/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/Log.h"

namespace crown::engine {

namespace {

bool fitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= INT32_MAX;
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void Preferences::setInt(std::string_view key, int value) {
    std::string k(key);
    store(k, value);
    if (listener_) listener_(k, value);
}

std::optional<int> MemoryPreferences::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

FilePreferences::FilePreferences(std::filesystem::path file, Log& log)
    : file_(std::move(file)), log_(log) {
    read();
}

std::filesystem::path FilePreferences::defaultFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".";
    }
    return base / "crownrun" / "prefs.json";
}

std::optional<int> FilePreferences::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FilePreferences::read() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_);
    std::string problem;
    if (!in) {
        problem = "cannot be opened";
    } else {
        std::stringstream text;
        text << in.rdbuf();
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            problem = "is not a JSON object";
        } else {
            for (auto& [key, value] : json.items()) {
                if (fitsInt(value)) {
                    values_[key] = value.get<int>();
                } else {
                    problem = "holds a value that is not a 32-bit integer at key \"" + key + "\"";
                    values_.clear();
                    break;
                }
            }
        }
    }
    if (problem.empty()) return;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // rename() replaces its target, so find a name nothing has yet.
    auto aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.warning("preferences file " + file_.string() + " " + problem +
                     " and could not be set aside (" + ec.message() +
                     "); using defaults in memory");
    } else {
        log_.warning("preferences file " + file_.string() + " " + problem + "; set aside as " +
                     aside.string() + ", using defaults");
    }
}

void FilePreferences::store(const std::string& key, int value) {
    values_[key] = value;
    const bool saved = writeFile();
    // One warning per run of failures, not one per write.
    if (!saved && !unsaved_)
        log_.warning("preferences could not be saved to " + file_.string() + "; kept in memory");
    unsaved_ = !saved;
}

bool FilePreferences::writeFile() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    nlohmann::json json = nlohmann::json::object();
    for (auto& [k, v] : values_) json[k] = v;
    std::string text = json.dump(2) + "\n";

    auto temp = file_;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (beforeRename) beforeRename();
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Sync the directory so the rename itself survives a power loss.
    int dir = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(),
                     O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace crown::engine
