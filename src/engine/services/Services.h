#pragma once
// The services a runtime hands to its components. The owner (the app or a
// test) keeps them alive for the runtime's life.

namespace crown::engine {

class Log;
class Random;
class Preferences;
class UrlOpener;
class AdsSdk;

struct Services {
    Log* log = nullptr;
    Random* random = nullptr;
    Preferences* preferences = nullptr;
    UrlOpener* urls = nullptr;
    AdsSdk* ads = nullptr;  // optional
};

}  // namespace crown::engine
