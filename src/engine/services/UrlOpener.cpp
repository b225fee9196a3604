#include "engine/services/UrlOpener.h"

#include <cctype>
#include <cstdio>

#include "engine/services/Log.h"

namespace crown::engine {

namespace {

// Schemes are case-insensitive ("HTTPS://" is an https address).
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// The address in quotes for a log line, control characters written \xNN so it stays one line.
std::string quoted(std::string_view url) {
    std::string out = "\"";
    for (unsigned char c : url) {
        if (isControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<std::string> webAddress(std::string_view url, std::string* problem) {
    auto refuse = [problem](const char* why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return refuse("only http and https addresses are opened");
    }
    for (unsigned char c : url)
        if (isControl(c)) return refuse("the address holds a control character");
    const std::string_view rest = url.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == '-' || rest.front() == ' ')
        return refuse("the address has no host");
    // A space would be taken as the end of the address; %20 is how an address writes it.
    std::string address;
    for (char c : url) {
        if (c == ' ')
            address += "%20";
        else
            address += c;
    }
    return address;
}

bool UrlOpener::open(std::string_view url) {
    std::string problem;
    auto address = webAddress(url, &problem);
    if (!address) {
        log_.warning("refused to open " + quoted(url) + ": " + problem);
        return false;
    }
    return launch(*address);
}

bool RecordingUrlOpener::launch(const std::string& url) {
    opened_.push_back(url);
    log_.info("open address " + url);
    return true;
}

}  // namespace crown::engine
