#pragma once
// How the renderer draws an object, set by the scene: the picture follows the
// data, never an object's name or tag. An object without one is drawn from
// its colliders: a still one as the course, a moving one as an obstacle (a
// sphere as a ball), a trigger not at all.
#include "engine/core/Component.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

class Runtime;

class Visual : public Component {
public:
    enum class Shape {
        Solid,       // the colliders as they are, in `colour`
        FloorStrip,  // a strip `thickness` high on the floor inside a trigger volume
        Gate,        // the volume tinted, with two posts and a chequered banner over it
        Water,       // a surface at the bottom of the volume
        Body,        // a runner: its puppet's body parts, its animated pose or its colliders
        Crown,       // worn on the head of the body it sits under, turning as its transform turns
    };
    Shape shape = Shape::Solid;
    Vec4 colour{1.0f};
    float thickness = 0.05f;  // metres
    // With no main camera, the view looks on at this object from behind it.
    bool focus = false;

    // The first active object's visual marked as the focus, or null.
    static const Visual* focusOf(const Runtime& runtime);
};

template <>
struct EnumNames<Visual::Shape> {
    static constexpr std::string_view names[] = {"solid", "floorStrip", "gate",
                                                 "water", "body",       "crown"};
};

}  // namespace crown::engine
