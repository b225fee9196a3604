#pragma once
// Scenes built in code: a build list of `count` scenes whose objects a test's
// function creates, and a record of every load.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneSource.h"

namespace crown::test {

class CodeScenes : public engine::SceneSource {
public:
    explicit CodeScenes(int count = 12) : count_(count) {}

    std::function<void(engine::Runtime&, int buildIndex)> build;
    std::vector<int> loaded;

    int sceneCount() const override { return count_; }
    std::string sceneName(int buildIndex) const override {
        return "scene" + std::to_string(buildIndex);
    }
    bool load(engine::Runtime& runtime, int buildIndex) override {
        loaded.push_back(buildIndex);
        if (build) build(runtime, buildIndex);
        return true;
    }

private:
    int count_;
};

}  // namespace crown::test
