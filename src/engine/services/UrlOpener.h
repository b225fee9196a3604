#pragma once
// Opens web addresses: http and https only, never through a shell.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crown::engine {

class Log;

// The address as it is handed on, with each space written "%20", if it is an
// http:// or https:// address with a host and no control characters;
// otherwise empty, and `problem` (if given) says what is wrong.
std::optional<std::string> webAddress(std::string_view url, std::string* problem = nullptr);
inline bool isWebAddress(std::string_view url) {
    return webAddress(url).has_value();
}

class UrlOpener {
public:
    explicit UrlOpener(Log& log) : log_(log) {}
    virtual ~UrlOpener() = default;
    // Refuses anything but a web address with a warning; returns whether it was handed on.
    bool open(std::string_view url);

protected:
    virtual bool launch(const std::string& url) = 0;
    Log& log_;
};

// Remembers and logs what it was asked to open (tests and the simulator).
class RecordingUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool launch(const std::string& url) override;

private:
    std::vector<std::string> opened_;
};

}  // namespace crown::engine
