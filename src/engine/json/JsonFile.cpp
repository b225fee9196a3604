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
// It also stops at a value inside more than `maxDepth` containers (the
// document's own object or list is level 0).
class LocatingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    LocatingParser(Json& root, int maxDepth) : Dom(root, false), maxDepth_(maxDepth) {}

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        failed = true;
        byte = position;
        message = parserMessage(e);
        return false;
    }

    bool null() { return fits() && Dom::null(); }
    bool boolean(bool v) { return fits() && Dom::boolean(v); }
    bool number_integer(Json::number_integer_t v) { return fits() && Dom::number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return fits() && Dom::number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return fits() && Dom::number_float(v, s);
    }
    bool string(Json::string_t& v) { return fits() && Dom::string(v); }
    bool binary(Json::binary_t& v) { return fits() && Dom::binary(v); }
    bool key(Json::string_t& v) { return fits() && Dom::key(v); }
    bool start_object(std::size_t n) { return fits() && (++open_, Dom::start_object(n)); }
    bool start_array(std::size_t n) { return fits() && (++open_, Dom::start_array(n)); }
    bool end_object() { return --open_, Dom::end_object(); }
    bool end_array() { return --open_, Dom::end_array(); }

    bool failed = false;
    bool tooDeep = false;
    size_t byte = 0;
    std::string message;

private:
    // Whether a value (or key) inside the open containers is within the limit.
    bool fits() {
        if (open_ <= maxDepth_) return true;
        failed = tooDeep = true;
        return false;
    }

    int maxDepth_;
    int open_ = 0;
};
}  // namespace

Result<Json> parseJson(std::string_view text, const std::string& shownAs, int maxDepth) {
    Json root;
    LocatingParser parser(root, maxDepth);
    Json::sax_parse(text, &parser);
    if (parser.tooDeep)
        return AssetError{shownAs, "", "nests deeper than " + std::to_string(maxDepth) + " levels"};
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
