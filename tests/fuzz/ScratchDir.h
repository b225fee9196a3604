#pragma once
// A private directory under the system's temporary directory for the
// process's fuzz inputs, made on first use and removed at exit.
#include <filesystem>
#include <string_view>

namespace crown::fuzz {

// The directory for `purpose` ("scene", "preferences"), made on first use.
const std::filesystem::path& scratchDir(std::string_view purpose);
// Empties a directory, leaving it in place.
void clearDir(const std::filesystem::path& dir);

}  // namespace crown::fuzz
