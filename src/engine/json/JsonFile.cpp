#include "engine/json/JsonFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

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

// nlohmann's message without its "[json.exception...] " tag and, for a syntax
// error, its own "parse error at ...: " (the location is given separately).
std::string parserMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
        what.erase(0, tag + 2);
    if (what.starts_with("parse error"))
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

// Builds the document as nlohmann's own parser does, but takes every error
// the parser raises (a syntax error, a number too large for a double) as a
// result with its place in the text instead of an exception.
class LocatingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit LocatingParser(Json& root) : json_sax_dom_parser(root, false) {}

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        failed = true;
        byte = position;
        message = parserMessage(e);
        return false;
    }

    bool failed = false;
    size_t byte = 0;
    std::string message;
};
}  // namespace

Result<Json> parseJson(std::string_view text, const std::string& shownAs) {
    Json root;
    LocatingParser parser(root);
    Json::sax_parse(text, &parser);
    if (parser.failed) return AssetError{shownAs, location(text, parser.byte), parser.message};
    return root;
}

Result<Json> readJsonFile(const std::filesystem::path& file, const std::string& shownAs) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return AssetError{shownAs, "", "is a directory, not a file"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return AssetError{shownAs, "", "cannot read the file"};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return AssetError{shownAs, "", "cannot read the file"};
    return parseJson(buffer.str(), shownAs);
}

}  // namespace crown::engine
