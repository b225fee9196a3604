/*
 * Builds the one-line text of an asset error and the JSON pointers that locate it. childPointer
 * extends a pointer by one key or index, and text joins file, pointer and message and passes the
 * result through printable, so control characters or broken UTF-8 in any of them come out as
 * visible escapes.
 */
#include "engine/json/AssetError.h"

namespace crown::engine {

std::string AssetError::text() const {
    std::string out = file;
    // Empty parts leave no stray separator: "a.json", "/events/0" and "bad" give "a.json:
    // /events/0: bad", and without a file the text starts at the pointer.
    if (!pointer.empty()) out += (out.empty() ? "" : ": ") + pointer;
    return printable(out + (out.empty() ? "" : ": ") + message);
}

std::string childPointer(std::string_view pointer, std::string_view key) {
    std::string out;
    out.reserve(pointer.size() + 1 + key.size());
    out.append(pointer);
    out += '/';
    if (key.find_first_of("~/") == std::string_view::npos) return out.append(key);
    // JSON Pointer reserves both characters, so the key "a/b~c" becomes "a~1b~0c" and its slash is
    // not taken for a new level.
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
    const std::string digits = std::to_string(index);
    std::string out;
    out.reserve(pointer.size() + 1 + digits.size());
    return out.append(pointer).append(1, '/').append(digits);
}

namespace {
// The length of the well-formed UTF-8 sequence at the start of `s` that is
// not a control character, or 0.
size_t printableSequence(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; the loop in printable sees to
    // that.
    const unsigned char lead = byte(0);
    if (lead < 0x20 || lead == 0x7f) return 0;
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF cannot start a sequence, and 0xC0 and 0xC1 could only start overlong ones.
    size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                    : lead >= 0xe0 && lead <= 0xef ? 3
                    : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                   : 0;
    if (length == 0 || s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates, code points past U+10FFFF, and the
    // C1 controls (U+0080 to U+009F) are refused too.
    if (lead == 0xe0 && byte(1) < 0xa0) return 0;
    if (lead == 0xed && byte(1) > 0x9f) return 0;
    if (lead == 0xf0 && byte(1) < 0x90) return 0;
    if (lead == 0xf4 && byte(1) > 0x8f) return 0;
    if (lead == 0xc2 && byte(1) < 0xa0) return 0;
    return length;
}
}  // namespace

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        if (size_t n = printableSequence(text)) {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        }
        // Only one byte is escaped before trying again, so good text after a bad byte survives. A
        // cut-off sequence E2 82 comes out as "\xE2\x82", and a newline as "\x0A".
        const auto b = static_cast<unsigned char>(text.front());
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace crown::engine
