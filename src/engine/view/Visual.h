#pragma once
// How the renderer draws an object, set by the scene: the picture follows the
// data, never an object's name or tag. An object without one is drawn from
// its colliders: a still one as the course, a moving one as an obstacle (a
// sphere as a ball), a trigger not at all.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace crown::engine {

class Runtime;

// The looks a scene may name, each drawn by the file of that name in
// render/looks/ (a test keeps the two lists equal):
//   solid       the colliders as they are, in `colour`
//   floorStrip  a strip `thickness` high on the floor inside a trigger volume
//   gate        the volume tinted, with two posts and a chequered banner over it
//   water       a surface at the bottom of the volume
//   body        a runner: its puppet's body parts, its animated pose or its colliders
//   crown       worn on the head of the body it sits under, turning as its transform turns
//   pendulum    the pivot it swings about and an arm to each weight (a child with a collider)
//   thrower     a barrel whose mouth is the object's origin, aimed along its forward axis
//   course      still course geometry, chequered (an object without a Visual)
//   obstacle    a moving obstacle (likewise)
//   ball        a ball, with a shadow under it (likewise)
inline constexpr std::string_view kLookNames[] = {"solid",  "floorStrip", "gate",     "water",
                                                  "body",   "crown",      "pendulum", "thrower",
                                                  "course", "obstacle",   "ball"};

class Visual : public Component {
public:
    std::string look = "solid";  // one of kLookNames
    Vec4 colour{1.0f};
    float thickness = 0.05f;  // metres
    // With no main camera, the view looks on at this object from behind it.
    bool focus = false;

    // The first active object's visual marked as the focus, or null.
    static const Visual* focusOf(const Runtime& runtime);
};

}  // namespace crown::engine
