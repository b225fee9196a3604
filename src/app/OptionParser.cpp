/*
 * Builds a command line's parser and its help text from one list of rows. The value, optionalValue
 * and flag calls append rows and return the parser, so a table is written as one chain. The parse
 * call looks each argument up in those rows and runs its action at once, so fields set by earlier
 * arguments stay changed when a later one fails.
 */
#include "app/OptionParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace crown::app {

namespace {
// Where the help text of an option starts.
constexpr size_t kHelpColumn = 32;
}  // namespace

// The copy gives strtod the terminating zero a view may lack. "1.5s" fails because reading stops
// at the s, and "1e999" or "nan" fails the finite check.
std::optional<double> realNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

OptionParser& OptionParser::value(const char* name, const char* shape, const char* help,
                                  Apply apply) {
    options_.push_back({name, shape, help, Takes::Value, std::move(apply)});
    return *this;
}

OptionParser& OptionParser::optionalValue(const char* name, const char* shape, const char* help,
                                          Apply apply) {
    options_.push_back({name, shape, help, Takes::OptionalValue, std::move(apply)});
    return *this;
}

OptionParser& OptionParser::flag(const char* name, const char* help, bool& field, bool to) {
    // A flag has no shape, which is safe to leave null because parse and help read the shape only
    // for rows that take a value.
    options_.push_back({name, nullptr, help, Takes::Nothing, [&field, to](std::string_view) {
                            field = to;
                            return std::string();
                        }});
    return *this;
}

// Acts on the last row, so it must directly follow the call that added it; on an empty table there
// is no row to mark.
OptionParser& OptionParser::repeatable() {
    options_.back().repeatable = true;
    return *this;
}

const OptionParser::Option* OptionParser::find(std::string_view name) const {
    for (const Option& option : options_)
        if (name == option.name) return &option;
    return nullptr;
}

std::string OptionParser::parse(int argc, char** argv) {
    given_.clear();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h") arg = "--help";
        const size_t equals = arg.find('=');
        // Without '=' the position is npos and the whole argument is the name. Only the first '='
        // splits, so "--a=b=c" gives the value "b=c".
        const std::string_view name = arg.substr(0, equals);
        const Option* option = find(name);
        if (!option) return "unknown option \"" + std::string(arg) + "\"";
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (option->takes == Takes::Nothing) return std::string(name) + " takes no value";
            value = arg.substr(equals + 1);
        } else if (option->takes == Takes::Value) {
            if (i + 1 == argc) return std::string(name) + " needs a value (" + option->shape + ")";
            // The next argument is taken whatever it looks like: "--window --fullscreen" makes
            // "--fullscreen" the window's value.
            value = argv[++i];
        }
        // An empty value ("--prefs ''", "--autopilot=") is a slip, never a choice.
        const bool hasValue = equals != std::string_view::npos || option->takes == Takes::Value;
        if (hasValue && value.empty())
            return std::string(name) + " needs a value (" + option->shape + "), got an empty one";
        // Checked before the action runs, so a refused repeat leaves the first value in place.
        // Flags may repeat.
        if (option->takes != Takes::Nothing && !option->repeatable && given(name))
            return std::string(name) + " is given more than once; it takes one value";
        if (auto problem = option->apply(value); !problem.empty())
            return std::string(name) + " " + std::string(value) + ": " + problem;
        // Recorded only once the action has accepted the value; "-h" is stored as "--help".
        given_.emplace_back(name);
    }
    return {};
}

bool OptionParser::given(std::string_view name) const {
    return std::find(given_.begin(), given_.end(), name) != given_.end();
}

std::string OptionParser::help() const {
    std::string text;
    for (const Option& option : options_) {
        std::string left = std::string("  ") + option.name;
        if (option.takes == Takes::Value) left += std::string(" ") + option.shape;
        if (option.takes == Takes::OptionalValue) left += std::string("[=") + option.shape + "]";
        // "  --window WxH" is 14 characters and gets 18 blanks. A left part of 32 or more keeps
        // its own line and the help starts below it.
        if (left.size() < kHelpColumn)
            left.resize(kHelpColumn, ' ');
        else
            left += "\n" + std::string(kHelpColumn, ' ');
        // A help of several lines keeps to its column.
        for (const char* c = option.help; *c; ++c)
            left += *c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, *c);
        text += left + "\n";
    }
    return text;
}

}  // namespace crown::app
