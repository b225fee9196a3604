/*
 * Keeps one fresh directory per purpose in a process-wide map, so a repeated purpose gets the path
 * already made, and deletes them all at normal exit.
 */
#include "fuzz/ScratchDir.h"

#include <cstdlib>
#include <map>
#include <string>

namespace crown::fuzz {

namespace fs = std::filesystem;

namespace {
std::map<std::string, fs::path, std::less<>>& dirs() {
    static std::map<std::string, fs::path, std::less<>> made;
    return made;
}

void removeAll() {
    std::error_code ignored;
    for (auto& [purpose, dir] : dirs()) fs::remove_all(dir, ignored);
}
}  // namespace

const fs::path& scratchDir(std::string_view purpose) {
    auto& made = dirs();
    if (auto it = made.find(purpose); it != made.end()) return it->second;
    std::string pattern =
        (fs::temp_directory_path() / ("crown-fuzz-" + std::string(purpose) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    // Registered once, before the first entry goes in. The map already exists by now, so it is
    // destroyed only after the handler has used it.
    if (made.empty()) std::atexit(removeAll);
    return made.emplace(std::string(purpose), pattern).first->second;
}

void clearDir(const fs::path& dir) {
    std::error_code ignored;
    for (auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace crown::fuzz
