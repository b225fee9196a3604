/*
 * Formats an asset error as file, pointer and message, leaving out empty parts, and extends JSON
 * pointers by a key or index.
 */
#include "engine/assets/AssetError.h"

namespace crown::engine {

std::string AssetError::text() const {
    std::string out = file;
    if (!pointer.empty()) out += (out.empty() ? "" : ": ") + pointer;
    return out + (out.empty() ? "" : ": ") + message;
}

std::string childPointer(std::string_view pointer, std::string_view key) {
    std::string out(pointer);
    out += '/';
    // Escaping keeps a slash inside a key from reading as a separator: a/b~c becomes a~1b~0c.
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string childPointer(std::string_view pointer, size_t index) {
    return std::string(pointer) + '/' + std::to_string(index);
}

}  // namespace crown::engine
