#pragma once
// What went wrong in an asset file, and where: the file, the JSON pointer to
// the value at fault (or a line and column for a file that does not parse),
// and what was expected.
#include <string>
#include <string_view>

namespace crown::engine {

struct AssetError {
    std::string file;     // as the user names it: "levels/03.json"
    std::string pointer;  // "/objects/4/components/2/delay"; empty for the whole file
    std::string message;  // "expected a number, got \"fast\""

    // "levels/03.json: /objects/4/components/2/delay: expected a number, got \"fast\"",
    // made printable.
    std::string text() const;
};

// The pointer to a member of the value at `pointer` (escaped as JSON pointers need).
std::string childPointer(std::string_view pointer, std::string_view key);
std::string childPointer(std::string_view pointer, size_t index);

// `text` safe to show on a terminal: control characters and bytes that are
// not UTF-8 are written as \xNN, so a hostile file cannot send escape
// sequences or broken bytes through an error message.
std::string printable(std::string_view text);

}  // namespace crown::engine
