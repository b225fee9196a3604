// Reads the includes of every file under src/ and checks them against the
// layer stack that docs/architecture.md draws: arrows point down only, and
// third-party libraries stay inside the folder that wraps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the folders it may include besides itself. An engine
// folder is named by its first level under src/engine ("engine" alone is the
// wiring at the top of the engine).
using Folders = std::set<std::string>;
const std::map<std::string, Folders>& allowedArrows() {
    static const Folders belowSystems = {"engine/schema", "engine/core", "engine/services",
                                         "engine/json"};
    static const Folders systems = {"engine/physics", "engine/animation", "engine/input",
                                    "engine/ui", "engine/view"};
    static const std::map<std::string, Folders> rules = [] {
        auto join = [](std::initializer_list<Folders> parts) {
            Folders all;
            for (const Folders& p : parts) all.insert(p.begin(), p.end());
            return all;
        };
        std::map<std::string, Folders> r;
        r["engine/json"] = {};
        r["engine/services"] = {"engine/json"};
        r["engine/core"] = {"engine/services"};
        r["engine/schema"] = {"engine/core", "engine/services", "engine/json"};
        for (const std::string& system : systems) r[system] = belowSystems;
        r["engine/puppet"] = join({belowSystems, {"engine/physics", "engine/animation"}});
        r["engine/assets"] = join({belowSystems, systems, {"engine/puppet"}});
        r["engine"] = join({belowSystems, systems, {"engine/puppet", "engine/assets"}});
        const Folders engine = join({r["engine"], {"engine"}});
        r["game"] = engine;
        r["render"] = engine;
        r["app"] = join({engine, {"game", "render"}});
        r["web"] = join({engine, {"game", "render", "app"}});  // the browser build's entry point
        return r;
    }();
    return rules;
}

// Third-party headers by prefix, and the folders allowed to include them,
// whether written in quotes or in angle brackets.
struct Wrapped {
    const char* prefix;
    Folders rooms;
};
const std::vector<Wrapped>& wrappedLibraries() {
    static const Folders physics = {"engine/physics"};
    static const Folders screen = {"render", "web"};
    static const std::vector<Wrapped> wrapped = {
        {"btBullet", physics},
        {"LinearMath/", physics},
        {"BulletCollision/", physics},
        {"BulletDynamics/", physics},
        {"SDL", screen},
        {"GLES", screen},
        {"GL/", screen},
        {"EGL/", screen},
        {"imgui", screen},
        {"emscripten", {"web"}},
    };
    return wrapped;
}

// The project's own top folders: an include that starts with one names a project header.
constexpr std::string_view kProjectFolders[] = {"engine/", "game/", "render/", "app/", "web/"};

bool isProjectHeader(const std::string& target) {
    return std::ranges::any_of(kProjectFolders,
                               [&](std::string_view top) { return target.starts_with(top); });
}

// A folder's own headers: the rest of the code reaches that folder through its public ones.
bool isPrivateHeader(const std::string& target) {
    return target.ends_with("Impl.h") || target.ends_with("Internal.h");
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string andList(const Folders& folders) {
    std::string text;
    for (const std::string& f : folders) text += (text.empty() ? "" : " and ") + f;
    return text;
}

// The layer a path under src/ (or an include written relative to it) belongs to.
std::string layerOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string top = path.substr(0, slash);
    if (top != "engine") return top;
    const auto next = path.find('/', slash + 1);
    if (next == std::string::npos) return "engine";  // a file at the top of engine/
    return path.substr(0, next);
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool system;  // <...> rather than "..."
};

// The target of an include directive on this line, with whether it is a
// <system> include; nothing for any other line.
struct Directive {
    std::string target;
    bool system;
};
std::optional<Directive> includeOn(std::string_view line) {
    auto skipSpace = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skipSpace();
    if (!line.starts_with('#')) return std::nullopt;
    line.remove_prefix(1);
    skipSpace();
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(7);
    skipSpace();
    if (line.empty() || (line.front() != '<' && line.front() != '"')) return std::nullopt;
    const bool system = line.front() == '<';
    line.remove_prefix(1);
    const auto end = line.find(system ? '>' : '"');
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    return Directive{std::string(line.substr(0, end)), system};
}

std::vector<Include> readIncludes(const fs::path& src) {
    std::vector<Include> all;
    for (auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            if (auto d = includeOn(text))
                all.push_back(
                    {fs::relative(entry.path(), src).generic_string(), line, d->target, d->system});
        }
    }
    return all;
}

// Every include that breaks the stack, one readable line each.
std::vector<std::string> violations(const std::vector<Include>& includes) {
    std::vector<std::string> found;
    for (const Include& inc : includes) {
        const std::string from = layerOf(inc.file);
        const std::string where =
            "src/" + inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target + ": ";
        for (const Wrapped& w : wrappedLibraries())
            if (inc.target.starts_with(w.prefix) && !w.rooms.contains(from))
                found.push_back(where + "only " + andList(w.rooms) + " may include it");
        if (inc.target.starts_with("nlohmann/") && from == "engine/core")
            found.push_back(where + "engine/core knows no JSON");
        const bool project = isProjectHeader(inc.target);
        if (inc.system && project)
            found.push_back(where + "a project header is included in quotes, not <...>");
        if (inc.system && !project) continue;
        // A bare name is a file beside the includer.
        const std::string targetFolder = folderOf(inc.target);
        if (isPrivateHeader(inc.target) && !targetFolder.empty() &&
            targetFolder != folderOf(inc.file))
            found.push_back(where + "it is private to " + targetFolder);
        const std::string to = layerOf(inc.target);
        if (to.empty() || to == from) continue;
        auto rule = allowedArrows().find(from);
        if (rule == allowedArrows().end()) {
            found.push_back(where + "its folder " + from + " has no place in the stack");
        } else if (!rule->second.contains(to)) {
            found.push_back(where + from + " may not include " + to);
        }
    }
    return found;
}

TEST(IncludeRules, EverySourceIncludesOnlyDownTheStack) {
    const auto includes = readIncludes(fs::path(CROWN_SOURCE_DIR) / "src");
    ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << CROWN_SOURCE_DIR;
    const auto found = violations(includes);
    std::string report;
    for (auto& v : found) report += "\n  " + v;
    EXPECT_TRUE(found.empty()) << found.size() << " include(s) against the layers:" << report;
}

// The checker itself, on includes written here: an upward arrow, a sibling,
// a wrapped library outside its rooms (in quotes or brackets), JSON in core,
// a project header in angle brackets and another folder's private header are
// caught, each once; the ordinary arrows are not.
TEST(IncludeRules, TheCheckerCatchesEachKindOfWrongArrow) {
    const std::vector<Include> wrong = {
        {"engine/core/Runtime.cpp", 1, "engine/assets/Registry.h", false},
        {"engine/physics/Collider.cpp", 2, "engine/animation/Animator.h", false},
        {"engine/schema/FieldCodec.cpp", 3, "engine/physics/PhysicsLayers.h", false},
        {"engine/Wiring.cpp", 4, "game/common/Tags.h", false},
        {"game/race/Lap.cpp", 5, "render/Hud.h", false},
        {"render/Hud.cpp", 6, "app/PlayLoop.h", false},
        {"engine/ui/Button.h", 7, "SDL.h", true},
        {"game/race/Lap.h", 8, "btBulletDynamicsCommon.h", true},
        {"engine/core/Scene.h", 9, "nlohmann/json.hpp", true},
        {"engine/core/Runtime.cpp", 10, "engine/json/Result.h", false},
        {"engine/json/JsonReader.cpp", 11, "engine/services/Log.h", false},
        {"game/race/Lap.cpp", 12, "btBulletDynamicsCommon.h", false},
        {"app/PlayCommand.cpp", 13, "SDL.h", true},
        {"render/Window.cpp", 14, "emscripten.h", true},
        {"game/race/Lap.cpp", 15, "engine/physics/PhysicsWorldImpl.h", false},
        {"engine/assets/SceneBuilder.cpp", 16, "engine/physics/ShapesInternal.h", false},
        {"game/race/Lap.cpp", 17, "engine/core/Runtime.h", true},
    };
    for (const Include& inc : wrong)
        EXPECT_EQ(violations({inc}).size(), 1u) << inc.file << " including " << inc.target;

    const std::vector<Include> right = {
        {"engine/core/Runtime.cpp", 1, "engine/services/Log.h", false},
        {"engine/physics/Collider.cpp", 2, "engine/schema/Schema.h", false},
        {"engine/assets/SceneBuilder.cpp", 3, "engine/physics/PhysicsLayers.h", false},
        {"engine/StandardSystems.cpp", 4, "engine/assets/AssetLibrary.h", false},
        {"app/PlayLoop.cpp", 5, "render/Hud.h", false},
        {"render/Hud.cpp", 6, "engine/core/Runtime.h", false},
        {"engine/physics/PhysicsWorldImpl.h", 7, "btBulletDynamicsCommon.h", true},
        {"render/Window.cpp", 8, "SDL.h", true},
        {"engine/json/JsonFile.h", 9, "nlohmann/json.hpp", true},
        {"web/main.cpp", 10, "emscripten/html5.h", true},
        {"web/main.cpp", 11, "SDL.h", true},
        {"engine/physics/RigidBody.cpp", 12, "engine/physics/PhysicsWorldImpl.h", false},
        {"engine/physics/Joint.cpp", 13, "PhysicsWorldImpl.h", false},
    };
    EXPECT_EQ(violations(right), std::vector<std::string>{});
}

}  // namespace
