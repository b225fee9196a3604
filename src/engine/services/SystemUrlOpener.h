#pragma once
// The desktop's way to open a web address: the system's handler for it.
#include <memory>
#include <string>

#include "engine/services/UrlOpener.h"

namespace crown::engine {

// Starts `xdg-open URL`, with the address as its single argument, in a session
// of its own, and returns without waiting: a browser that lingers must not hold
// up the frame. A thread of its own waits for it and warns if it failed.
class SystemUrlOpener : public UrlOpener {
public:
    explicit SystemUrlOpener(Log& log);
    ~SystemUrlOpener() override;

protected:
    bool launch(const std::string& url) override;

private:
    struct Reports;
    std::shared_ptr<Reports> reports_;  // shared with the waiting threads, which may outlive it
};

}  // namespace crown::engine
