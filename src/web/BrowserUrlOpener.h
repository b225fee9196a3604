#pragma once
// Web addresses open in a new browser tab (window.open), after the same check
// as on the desktop.
#include "engine/services/UrlOpener.h"

namespace crown::web {

class BrowserUrlOpener : public engine::UrlOpener {
public:
    using UrlOpener::UrlOpener;

protected:
    bool launch(const std::string& url) override;
};

}  // namespace crown::web
