#pragma once
// Reads a JSON asset file. A file that is missing or does not parse gives an
// error naming it and, for a syntax error, the line and column.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/schema/AssetError.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

// `shownAs` is how errors name the file.
std::optional<Json> readJsonFile(const std::filesystem::path& file, const std::string& shownAs,
                                 AssetError& error);
std::optional<Json> parseJson(std::string_view text, const std::string& shownAs, AssetError& error);

}  // namespace crown::engine
