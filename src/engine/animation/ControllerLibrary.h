#pragma once
// The controller assets of one asset directory, controllers/NAME.json, each
// read once and shared by every Animator that names it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"

namespace crown::engine {

class ControllerLibrary {
public:
    explicit ControllerLibrary(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}

    const std::filesystem::path& root() const { return root_; }
    // The controller by name (a file name inside controllers/, never a path),
    // or null with an error that names the file.
    Result<ControllerRef> load(std::string_view name);

private:
    std::filesystem::path root_;
    std::map<std::string, Result<ControllerRef>, std::less<>> loaded_;
};

}  // namespace crown::engine
