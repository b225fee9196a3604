#pragma once
// Opens web addresses: http and https only, never through a shell.
#include <string>
#include <string_view>
#include <vector>

namespace crown::engine {

class Log;

// True for an http:// or https:// address with a host and no blanks or control characters.
bool isWebAddress(std::string_view url);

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

// Runs `xdg-open URL` with the address as its single argument (fork and exec).
class SystemUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;

protected:
    bool launch(const std::string& url) override;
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
