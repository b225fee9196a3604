/*
 * Cuts the query at each '&', then each pair at its first '=', and only then decodes the pieces,
 * so an escaped %26 or %3D stays part of its name or value. Arguments come out in the query's
 * order, repeats included.
 */
#include "web/QueryOptions.h"

#include <array>

namespace crown::web {

namespace {
// These may stand without a value; a name not listed here gives two arguments, the second empty if
// no value came.
constexpr std::array<std::string_view, 4> kSwitches = {"fresh", "autopilot", "fullscreen",
                                                       "no-sound"};

bool isSwitch(std::string_view name) {
    for (auto s : kSwitches)
        if (s == name) return true;
    return false;
}

// %XX escapes and '+' for a blank, as a browser writes them in a query.
std::string decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // An escape needs two more characters, so a '%' too near the end is kept as it is.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            // For %2D the digits are 2 and 13, and 2 * 16 + 13 = 45 is '-'.
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0) {
                // Keeps only the '%'; the characters after it are then read as ordinary text.
                out += c;
                continue;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::vector<std::string> queryToArguments(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string name = decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1));
        if (isSwitch(name)) {
            if (value == "0" || value == "false") continue;
            bool plain = value.empty() || value == "1" || value == "true";
            args.push_back("--" + name + (plain ? "" : "=" + value));
        } else {
            args.push_back("--" + name);
            args.push_back(value);
        }
    }
    return args;
}

}  // namespace crown::web
