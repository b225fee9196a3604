/*
 * Turns a file or a string into a Json value, or into an empty optional with the caller's
 * AssetError filled in. File contents go through the same string parse, so both report syntax
 * errors alike; on success the error is left untouched.
 */
#include "engine/assets/JsonFile.h"

#include <fstream>
#include <sstream>

namespace crown::engine {

namespace {
// Line and column (both from 1) of a byte offset, for syntax errors.
std::string location(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] parse error at ...: " preamble.
std::string syntaxMessage(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (auto colon = what.find(": "); colon != std::string::npos) return what.substr(colon + 2);
    return what;
}
}  // namespace

std::optional<Json> parseJson(std::string_view text, const std::string& shownAs,
                              AssetError& error) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = {shownAs, location(text, e.byte), syntaxMessage(e)};
        return std::nullopt;
    }
}

std::optional<Json> readJsonFile(const std::filesystem::path& file, const std::string& shownAs,
                                 AssetError& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {shownAs, "", "cannot read the file"};
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return parseJson(buffer.str(), shownAs, error);
}

}  // namespace crown::engine
