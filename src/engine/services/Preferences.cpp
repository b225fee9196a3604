#include "engine/services/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "engine/services/Log.h"
#include "engine/services/PreferencesText.h"

namespace crown::engine {

namespace {

namespace fs = std::filesystem;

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

std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

enum class FileRead { Absent, Read, Unreadable };

// Reads a regular file whole. Anything else (a directory, a pipe that would
// block, a device) is unreadable, with `problem` saying why.
FileRead readWholeFile(const fs::path& path, std::string& text, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::Absent;
        problem = errorText(errno);
        return FileRead::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = errorText(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = "it is a directory";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "it is not a regular file";
    } else {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = errorText(errno);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return problem.empty() ? FileRead::Read : FileRead::Unreadable;
}

// Where a chain of symbolic links ends: writing there keeps the links as they are.
fs::path followLinks(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        fs::path to = fs::read_symlink(path, ec);
        if (ec) break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return path;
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
    : file_(std::move(file)), log_(log) {}

FilePreferences::~FilePreferences() = default;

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
    const auto& values = document().values;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

const PreferencesDocument& FilePreferences::document() const {
    if (!document_) read();
    return *document_;
}

void FilePreferences::read() const {
    document_ = std::make_unique<PreferencesDocument>();
    const std::string name = "preferences file " + file_.string();
    std::string text, problem;
    switch (readWholeFile(file_, text, problem)) {
        case FileRead::Absent:
            return;
        case FileRead::Unreadable:
            keepFile_ = true;
            log_.warning(name + " cannot be read (" + problem +
                         "); it is left as it is and preferences stay in memory for this run");
            return;
        case FileRead::Read:
            break;
    }
    std::vector<std::string> ignored, dropped;
    auto parsed = parsePreferences(text, &ignored, &dropped);
    if (!parsed) {
        setAside("is not a JSON object of preferences (" + parsed.error().text() + ")");
        return;
    }
    *document_ = std::move(*parsed);
    for (auto& line : ignored) log_.warning(name + ": " + line);
    if (dropped.empty()) return;
    // The whole file is set aside, since writing it back would lose those
    // keys; every other key is written back at once, so none is lost either.
    std::string keys;
    for (auto& key : dropped) keys += (keys.empty() ? "" : ", ") + Json(key).dump();
    if (setAside("holds a number out of range in " + keys, "the other keys are kept") &&
        !writeFile())
        log_.warning("preferences could not be saved to " + file_.string() + "; kept in memory");
}

bool FilePreferences::setAside(const std::string& problem, const char* outcome) const {
    const fs::path target = followLinks(file_);
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // rename() replaces its target, so find a name nothing has yet.
    std::error_code ec;
    auto aside = target;
    aside += ".corrupt-" + std::to_string(stamp);
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = target;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    fs::rename(target, aside, ec);
    const std::string name = "preferences file " + file_.string();
    if (ec) {
        keepFile_ = true;
        log_.warning(name + " " + problem + " and could not be set aside (" + ec.message() +
                     "); it is left as it is and preferences stay in memory for this run");
        return false;
    }
    log_.warning(name + " " + problem + "; set aside as " + aside.string() + ", " + outcome);
    return true;
}

void FilePreferences::store(const std::string& key, int value) {
    document();
    document_->set(key, value);
    if (keepFile_) return;
    const bool saved = writeFile();
    // One warning per run of failures, not one per write.
    if (!saved && !unsaved_)
        log_.warning("preferences could not be saved to " + file_.string() + "; kept in memory");
    unsaved_ = !saved;
}

bool FilePreferences::writeFile() const {
    const fs::path target = followLinks(file_);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);

    // A name of its own in the same directory, so that the rename stays on one
    // file system and no other writer, link or leftover shares it.
    std::string temp = target.string() + kTempSuffix + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The file keeps its mode (a new one is the owner's alone, as mkostemp makes it).
    struct stat before {};
    bool ok = ::stat(target.c_str(), &before) != 0 || ::fchmod(fd, before.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, formatPreferences(*document_));
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && beforeRename) beforeRename();
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Sync the directory so the rename itself survives a power loss.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (!swept_) removeStaleTemporaries(target);
    swept_ = true;
    return true;
}

// A save cut short (the process killed between writing and renaming) leaves
// its temporary file behind. Those of this file's naming that nothing has
// touched for a while go; a fresh one may be another process's save in flight.
void FilePreferences::removeStaleTemporaries(const fs::path& target) const {
    const std::string prefix = target.filename().string() + kTempSuffix;
    const auto staleBefore = fs::file_time_type::clock::now() - kStaleTemporary;
    std::error_code ec;
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && !it->is_symlink(fileEc) &&
            it->last_write_time(fileEc) < staleBefore && !fileEc)
            fs::remove(it->path(), fileEc);
    }
}

}  // namespace crown::engine
