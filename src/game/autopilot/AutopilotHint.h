#pragma once
// Tells the autopilot what to make of the place it sits on: a point to run
// through (a checkpoint, a speed zone), one to keep clear of (a push pad), or
// the finish. The place is the object's position; `radius` is how far round
// it the thing reaches across the course.
#include "engine/core/Component.h"
#include "engine/schema/FieldCodec.h"

namespace crown::game {

class AutopilotHint : public engine::Component {
public:
    enum class Kind { prefer, avoid, finish };

    Kind kind = Kind::prefer;
    float radius = 1.0f;  // metres
    // A point to prefer that lies off the plain way (a speed zone): only a
    // player who plans the route goes for it.
    bool detour = false;
};

}  // namespace crown::game

template <>
struct crown::engine::EnumNames<crown::game::AutopilotHint::Kind> {
    static constexpr std::string_view names[] = {"prefer", "avoid", "finish"};
};
