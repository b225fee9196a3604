#pragma once
// Reads a JSON file or text. A file that is missing or does not parse gives an
// error naming it and, for a syntax error, the line and column.
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

// `shownAs` is how errors name the file.
Result<Json> readJsonFile(const std::filesystem::path& file, const std::string& shownAs);
// A value inside more than `maxDepth` objects and lists (the document's own
// is level 0) is an error too, for readers that recurse as deep as the text.
Result<Json> parseJson(std::string_view text, const std::string& shownAs,
                       int maxDepth = std::numeric_limits<int>::max());

}  // namespace crown::engine
