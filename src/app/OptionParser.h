#pragma once
// The command line of a crownrun command as a table of options, each bound to
// the field it fills (so a table lives no longer than its fields). The parser
// and the option lines of --help are both made from the table, so a new option
// is one new row.
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crown::app {

// Whole-string numbers only: "12abc", " 12" and "" are not numbers.
template <class Int>
std::optional<Int> wholeNumber(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
// A finite number as strtod reads it (blanks before it allowed), with nothing after it.
std::optional<double> realNumber(std::string_view text);

class OptionParser {
public:
    // Takes an option's value; returns what is wrong with it, or empty.
    using Apply = std::function<std::string(std::string_view value)>;

    // --name VALUE or --name=VALUE; `shape` names the value in the help.
    OptionParser& value(const char* name, const char* shape, const char* help, Apply apply);
    // --name, or --name=VALUE (the value is empty without '=').
    OptionParser& optionalValue(const char* name, const char* shape, const char* help, Apply apply);
    // --name, which sets `field` to `to`.
    OptionParser& flag(const char* name, const char* help, bool& field, bool to = true);
    // The option added last may be given more than once; any other value
    // option given twice is an error, rather than the last one silently winning.
    OptionParser& repeatable();

    // Applies argv[1] onwards ("-h" is "--help"). Empty on success, else a
    // message naming the argument that is wrong.
    std::string parse(int argc, char** argv);
    // Whether the last parse met the option.
    bool given(std::string_view name) const;
    // One line per option, in the order of the table.
    std::string help() const;

private:
    enum class Takes { Nothing, Value, OptionalValue };
    struct Option {
        const char* name;
        const char* shape;
        const char* help;
        Takes takes;
        Apply apply;
        bool repeatable = false;
    };
    const Option* find(std::string_view name) const;

    std::vector<Option> options_;
    std::vector<std::string> given_;
};

// An Apply that keeps the value's text as it is (a file's name, a path).
template <class Field>
OptionParser::Apply keepText(Field& field) {
    return [&field](std::string_view value) {
        field = Field(value);
        return std::string();
    };
}

}  // namespace crown::app
