#pragma once
// An operation bound by name: object path, component type, operation. Buttons
// and notifications call what a scene wired to them.
#include <string>

#include "engine/schema/FieldCodec.h"

namespace crown::engine {

class Log;

struct OperationBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string operation;

    // Calls the operation; a target that is gone or lacks it gets a warning.
    void invoke(Log& log) const;
};

// In a scene: {"object": "Canvas", "component": "CanvasController", "operation": "restartClicked"}.
template <>
struct FieldCodec<OperationBinding> {
    static const char* kind() { return "operation"; }
    static Json encode(const OperationBinding& b);
    static std::string decode(const Json& j, OperationBinding& out, ResolveContext& ctx);
};

}  // namespace crown::engine
