#pragma once
// The page's address options, `?level=1&fresh=1&seed=1&autopilot=1`, turned
// into the arguments of `crownrun play` so that one parser checks both.
#include <string>
#include <string_view>
#include <vector>

namespace crown::web {

// "level=1&fresh=1" -> {"--level", "1", "--fresh"}. A switch (fresh,
// autopilot, fullscreen) given as 0 or "false" is left out; autopilot=weak
// becomes --autopilot=weak. Names keep their dashes: ads-fill=0.5.
std::vector<std::string> queryToArguments(std::string_view query);

}  // namespace crown::web
