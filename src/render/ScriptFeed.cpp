/*
 * Carries input-script events from standard input to the play loop: a detached thread parses each
 * line and appends its events to a shared list, and take() empties that list under the same mutex.
 */
#include "render/ScriptFeed.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace crown::render {

struct ScriptFeed::Shared {
    std::mutex mutex;
    std::vector<ScriptedEvent> events;
};

ScriptFeed::ScriptFeed() : shared_(std::make_shared<Shared>()) {
    // The thread owns a reference of its own, so the mutex and the list outlive the ScriptFeed
    // while getline is still blocked.
    std::thread([shared = shared_] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::vector<ScriptedEvent> parsed;
            std::string error;
            if (!parseInputScript(line, parsed, error)) {
                std::fprintf(stderr, "crownrun play: standard input: %s\n", error.c_str());
                continue;
            }
            std::lock_guard lock(shared->mutex);
            shared->events.insert(shared->events.end(), parsed.begin(), parsed.end());
        }
    }).detach();
}

std::vector<ScriptedEvent> ScriptFeed::take() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->events, {});
}

}  // namespace crown::render
