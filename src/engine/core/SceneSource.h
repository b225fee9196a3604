#pragma once
// Where the runtime gets its scenes from, by build index.
#include <string>

namespace crown::engine {

class Runtime;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int sceneCount() const = 0;
    virtual std::string sceneName(int buildIndex) const = 0;
    // Creates the scene's objects; on an error it logs one line that names the
    // file and the place, creates nothing and returns false.
    virtual bool load(Runtime& runtime, int buildIndex) = 0;
};

}  // namespace crown::engine
