#pragma once
// What a load asks of the ad network. The game sends requests with nothing
// set: no test devices, keywords, birthday, gender, child-directed flag or
// extras, so the stand-in carries none of them.
namespace crown::engine {

struct AdRequest {};

}  // namespace crown::engine
