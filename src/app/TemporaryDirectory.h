#pragma once
// A new private directory under the system's temporary directory, removed
// with the files in it when the object goes, and also when the process is
// ended by SIGINT, SIGTERM or SIGHUP (the signal then ends it as before).
// `--fresh` keeps its throw-away preference file here.
#include <filesystem>
#include <memory>

namespace crown::app {

class TemporaryDirectory {
public:
    // Null when no directory could be made.
    static std::unique_ptr<TemporaryDirectory> create();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    TemporaryDirectory(std::filesystem::path path, int slot)
        : path_(std::move(path)), slot_(slot) {}
    std::filesystem::path path_;
    int slot_;  // in the list the signal handler removes, or -1
};

}  // namespace crown::app
