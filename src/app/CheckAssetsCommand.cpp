// crownrun check-assets [DIR]: validates every asset under DIR (the game's
// assets by default) and exits non-zero on any error. With --describe TYPE it
// prints what a scene may set on a component type instead.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/Commands.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCheckers.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/schema/Registry.h"

namespace crown::app {

namespace {

// The JSON kinds that other parts of the engine read, checked by their own parsers.
engine::Result<void> checkController(const engine::Json& json, const std::string& shownAs) {
    // The parsed controller is dropped; only its error matters here.
    auto loaded = engine::AnimatorController::parse(json, shownAs);
    if (!loaded) return loaded.error();
    return {};
}

engine::Result<void> checkPhysicsSettings(const engine::Json& json, const std::string& shownAs) {
    // Reads into a temporary that is thrown away; just the error, if there is one, comes back.
    return engine::PhysicsLayers().read(json, shownAs);
}

// Registering happens as these constants are initialised, before runCheckAssets() runs; their
// values are never read, hence maybe_unused.
[[maybe_unused]] const bool kControllersChecked =
    engine::registerAssetChecker("controllers/", checkController);
[[maybe_unused]] const bool kPhysicsChecked =
    engine::registerAssetChecker("physics.json", checkPhysicsSettings);

// The exit codes promised at the end are the return values of runCheckAssets() and describeType(),
// so the text and those returns must change together.
constexpr const char* kHelp =
    "usage: crownrun check-assets [DIR]\n"
    "       crownrun check-assets --describe TYPE\n"
    "\n"
    "Checks build.json, every scene it lists, every prefab under prefabs/ and every\n"
    "other JSON file under DIR (default: the game's assets), without running any.\n"
    "Prints one line per error, naming the file and the place in it.\n"
    "\n"
    "--describe TYPE prints the settings a scene may give a component of TYPE: each\n"
    "one's name, kind, default, the bounds its value must keep and, for a choice of\n"
    "names, those names.\n"
    "Exit code: 0 all good, 1 errors found, 2 bad arguments.\n";

// A value as a reader would write it: 0.05 rather than 0.05000000074505806.
std::string shown(const engine::Json& value) {
    // %g keeps six significant digits and drops trailing zeros, so 1.0 shows as 1 and 0.123456789
    // as 0.123457.
    if (value.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.get<double>());
        return text;
    }
    // Lists and objects are built by calling shown() on each item, so floats inside them are
    // shortened too: {"x": 0.5, "y": [1.0, 2.0]} comes out as {"x": 0.5, "y": [1, 2]}. Empty ones
    // give [] or {}.
    std::string items;
    if (value.is_array())
        for (const engine::Json& item : value) items += (items.empty() ? "" : ", ") + shown(item);
    else if (value.is_object())
        for (auto& [key, item] : value.items())
            items += (items.empty() ? "\"" : ", \"") + key + "\": " + shown(item);
    else
        return value.dump();
    return value.is_array() ? "[" + items + "]" : "{" + items + "}";
}

std::string typeNames() {
    std::string names;
    for (const engine::TypeInfo* type : engine::Registry::global().all())
        names += (names.empty() ? "" : ", ") + type->name;
    return names;
}

// Prints a table of the type's settable fields and returns the command's exit code. Rows are
// gathered first, because the column widths depend on the longest entry.
int describeType(std::string_view name) {
    const engine::TypeInfo* type = engine::Registry::global().find(name);
    if (!type) {
        std::fprintf(stderr,
                     "crownrun check-assets: no component type \"%.*s\"; the types are %s\n",
                     static_cast<int>(name.size()), name.data(), typeNames().c_str());
        return 2;
    }
    struct Row {
        std::string name, kind, value, rules;
    };
    // The titles are a row like the others, so the widths allow for them, and a table of size 1
    // means no settings.
    std::vector<Row> rows{{"setting", "kind", "default", "checks"}};
    for (const engine::FieldInfo& field : type->fields) {
        if (!field.settable) continue;
        std::string rules;
        for (const engine::FieldCheck& check : field.checks)
            rules += (rules.empty() ? "" : ", ") + check.text;
        if (!field.names.empty()) {
            std::vector<std::string_view> names(field.names.begin(), field.names.end());
            // With earlier checks the names follow after a comma; otherwise they open the text.
            rules += (rules.empty() ? "one of " : ", one of ") + engine::nameList(names);
        }
        rows.push_back({field.name, field.kind, shown(field.defaultValue()), rules});
    }
    size_t nameWidth = 0, kindWidth = 0, valueWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        kindWidth = std::max(kindWidth, row.kind.size());
        valueWidth = std::max(valueWidth, row.value.size());
    }
    std::printf("%s\n", type->name.c_str());
    if (rows.size() == 1) {
        std::printf("  no settings\n");
        return 0;
    }
    for (const Row& row : rows) {
        // Each width is that of the longest entry, so the subtraction cannot go below zero. With
        // nameWidth 7, a two-letter name gets 7 - 2 + 2 = 7 spaces, and the kind starts at the
        // same place in every row.
        std::string line = "  " + row.name + std::string(nameWidth - row.name.size() + 2, ' ') +
                           row.kind + std::string(kindWidth - row.kind.size() + 2, ' ') + row.value;
        // The value is padded only when rules follow, which keeps padding off the line's end.
        if (!row.rules.empty())
            line += std::string(valueWidth - row.value.size() + 2, ' ') + row.rules;
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
}  // namespace

int runCheckAssets(int argc, char** argv) {
    std::filesystem::path dir = CROWN_ASSET_DIR;
    bool dirGiven = false;
    std::optional<std::string_view> describe;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Taken once and only before a DIR; otherwise it falls through to the check below, which
        // refuses it for its leading dash.
        if (arg == "--describe" && !describe && !dirGiven) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "crownrun check-assets: --describe needs a component type\n%s",
                             kHelp);
                return 2;
            }
            // Steps over the type name, so the loop does not read it as a DIR.
            describe = argv[++i];
            continue;
        }
        if (arg.starts_with("-") || dirGiven || describe) {
            std::fprintf(stderr, "crownrun check-assets: unexpected argument \"%s\"\n%s", argv[i],
                         kHelp);
            return 2;
        }
        dir = arg;
        dirGiven = true;
    }
    // Comes before the directory check, since describing a type reads the registry and not the
    // assets.
    if (describe) return describeType(*describe);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "crownrun check-assets: \"%s\" is not a directory\n",
                     dir.string().c_str());
        return 2;
    }
    engine::AssetLibrary library(dir);
    const auto errors = library.checkAll();
    // Errors found in assets go to stdout as the command's result; bad arguments are reported on
    // stderr.
    for (const auto& error : errors) std::printf("%s\n", error.text().c_str());
    if (!errors.empty()) {
        std::printf("check-assets: %zu error%s in %s\n", errors.size(),
                    errors.size() == 1 ? "" : "s", dir.string().c_str());
        return 1;
    }
    std::printf("check-assets: %d scene%s and every prefab in %s are valid\n", library.sceneCount(),
                library.sceneCount() == 1 ? "" : "s", dir.string().c_str());
    return 0;
}

}  // namespace crown::app
