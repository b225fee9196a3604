// Scenes and prefabs go through the whole `sim` command: the asset loader,
// the game's components on what it built, physics and input for a few frames.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/json/JsonFile.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ScratchDir.h"
#include "support/CommandLine.h"

namespace crown::fuzz {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kPrefabHeader = "\n=== ";

void write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

// An asset directory with the game's own controllers and layers; each run
// writes the game's prefabs into it, then its own (which may replace them).
const fs::path& assetDir() {
    const fs::path& dir = scratchDir("scene");
    static const bool ready = [&] {
        const fs::path shipped = CROWN_ASSET_DIR;
        fs::copy(shipped / "controllers", dir / "controllers", fs::copy_options::recursive);
        fs::copy_file(shipped / "physics.json", dir / "physics.json");
        fs::create_directory(dir / "prefabs");
        return true;
    }();
    (void)ready;
    return dir;
}

// The shipped prefabs by file name, read once.
const std::vector<std::pair<std::string, std::string>>& shippedPrefabs() {
    static const auto files = [] {
        std::vector<std::pair<std::string, std::string>> read;
        for (auto& entry : fs::directory_iterator(fs::path(CROWN_ASSET_DIR) / "prefabs")) {
            std::ifstream in(entry.path(), std::ios::binary);
            read.emplace_back(entry.path().filename().string(),
                              std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return read;
    }();
    return files;
}

bool isPrefabName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}
}  // namespace

int fuzzScene(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = asText(data, size);
    const fs::path& dir = assetDir();
    const fs::path prefabs = dir / "prefabs";
    clearDir(prefabs);
    for (auto& [name, text] : shippedPrefabs()) write(prefabs / name, text);

    size_t header = input.find(kPrefabHeader);
    // Text that does not parse stops at the parser, whose errors the loader
    // only passes on; the fuzzer's time goes to files that load.
    if (!engine::parseJson(input.substr(0, header), "scene.json")) return 0;
    write(dir / "scene.json", input.substr(0, header));
    while (header != std::string_view::npos) {
        const size_t nameAt = header + kPrefabHeader.size();
        const size_t lineEnd = input.find('\n', nameAt);
        const std::string_view name = input.substr(nameAt, lineEnd - nameAt);
        header = lineEnd == std::string_view::npos ? lineEnd : input.find(kPrefabHeader, lineEnd);
        if (lineEnd == std::string_view::npos || !isPrefabName(name)) continue;
        write(prefabs / (std::string(name) + ".json"),
              input.substr(lineEnd + 1,
                           header == std::string_view::npos ? header : header - lineEnd - 1));
    }

    // The log goes to a trace nobody reads: on standard error it would be the
    // fuzzer's own output, megabytes of warnings about broken scenes.
    const int code =
        test::sim({"--assets", dir.string(), "--scene", (dir / "scene.json").string(), "--fresh",
                   "--seed", "1", "--dt", "0.25", "--frames", "4", "--trace", "/dev/null"});
    // 0: the run ended as asked; 3: the scene did not load. A bad file is never a bad argument.
    if (code != 0 && code != 3) std::abort();
    return 0;
}

}  // namespace crown::fuzz
