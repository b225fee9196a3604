/*
 * Fills a TestWorld in one call: buildDemoCourse creates the scene objects in order along z,
 * addBox gives one its collider and tag, and addVisual attaches the look and colour to draw it
 * with. Both helpers return references, so calls nest and a caller can set further fields on the
 * result. Tests find the objects again by path or tag, such as "Canvas/panelContinue" or "Player",
 * so those strings are part of what the course offers.
 */
#pragma once
// A small course built in code with everything the renderer draws: platforms,
// a speed strip, a push pad, a moving obstacle, balls, a losing zone, the
// finish, four animated runners with a crown (each drawn as its Visual says), a main camera and a
// HUD with a panel. The renderer's tests and its benchmark share it.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "engine/view/Camera.h"
#include "engine/view/Visual.h"
#include "game/race/CrownMover.h"
#include "support/TestWorld.h"

namespace crown::test {

// The colours the course gives what it draws its own way, as the levels do.
namespace demo {
// Pixel tests look for this blue and for the red of the first runner by channel thresholds;
// changing either means adjusting those predicates too.
inline constexpr Vec4 kPlayer{0.15f, 0.45f, 1.0f, 1.0f};
inline constexpr Vec4 kRunners[] = {
    {0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.75f, 0.3f, 1.0f}, {0.7f, 0.3f, 0.85f, 1.0f}};
inline constexpr Vec4 kSpeedStrip{1.0f, 0.8f, 0.1f, 1.0f};
inline constexpr Vec4 kPushPad{1.0f, 0.25f, 0.65f, 1.0f};
inline constexpr Vec4 kFinish{0.25f, 0.9f, 0.4f, 0.35f};
inline constexpr Vec4 kWater{0.1f, 0.35f, 0.8f, 0.85f};
inline constexpr Vec4 kCrown{1.0f, 0.8f, 0.15f, 1.0f};
}  // namespace demo

inline Visual& addVisual(SceneObject& o, std::string look, Vec4 colour, float thickness = 0.05f) {
    auto& v = o.add<Visual>();
    v.look = std::move(look);
    v.colour = colour;
    v.thickness = thickness;
    return v;
}

inline SceneObject& addBox(TestWorld& w, const std::string& name, Vec3 at, Vec3 size,
                           const std::string& tag = "Untagged", bool trigger = false) {
    SceneObject& o = w.create(name, at);
    o.setTag(tag);
    auto& box = o.add<BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    return o;
}

inline void buildDemoCourse(TestWorld& w) {
    // Centres lie 20 apart at z = 10 to 150 and each box is 19.5 long, which leaves a gap of 0.5
    // between neighbours.
    for (int i = 0; i < 8; ++i)
        addBox(w, "platform" + std::to_string(i), {0.0f, -0.25f, 10.0f + 20.0f * float(i)},
               {10.0f, 0.5f, 19.5f});
    addVisual(addBox(w, "speed", {-2.0f, 0.5f, 30.0f}, {4.0f, 1.0f, 8.0f}, "speedObstacle", true),
              "floorStrip", demo::kSpeedStrip, 0.03f);
    addVisual(addBox(w, "pad", {2.5f, 0.5f, 22.0f}, {2.5f, 1.0f, 2.5f}, "jumpObstacle", true),
              "floorStrip", demo::kPushPad, 0.08f);
    addBox(w, "checkpoint", {0.0f, 1.0f, 40.0f}, {10.0f, 2.0f, 1.0f}, "checkPoint", true);
    // Reaches from z = -20 to 180 and 40 to each side, so it extends beyond the platforms in every
    // horizontal direction.
    addVisual(addBox(w, "void", {0.0f, -12.0f, 80.0f}, {80.0f, 2.0f, 200.0f}, "Lost", true),
              "water", demo::kWater);
    addVisual(addBox(w, "finish", {0.0f, 1.5f, 150.0f}, {10.0f, 3.0f, 2.0f}, "won", true), "gate",
              demo::kFinish);

    SceneObject& sweeper = addBox(w, "sweeper", {0.0f, 0.6f, 50.0f}, {8.0f, 0.6f, 0.6f});
    sweeper.add<RigidBody>().setKinematic(true);
    for (int i = 0; i < 3; ++i) {
        SceneObject& ball =
            w.create("ball" + std::to_string(i), {-3.0f + 3.0f * float(i), 0.6f, 60.0f});
        // The radius equals the height the ball is created at, so it starts just touching y = 0.
        ball.add<SphereCollider>().setRadius(0.6f);
        ball.add<RigidBody>();
    }

    const char* tags[] = {"Player", "runner", "runner", "runner"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& r =
            w.create("Runner" + std::to_string(i), {-3.0f + 2.0f * float(i), 0.0f, 5.0f});
        r.setTag(tags[i]);
        auto& capsule = r.add<CapsuleCollider>();
        capsule.setHeight(1.8f);
        capsule.setRadius(0.3f);
        // Half the height of 1.8, which puts the capsule's lower end at the runner's own origin.
        capsule.setCenter({0.0f, 0.9f, 0.0f});
        r.add<Animator>();
        // The condition also guards the index: runner 0 takes kPlayer and runners 1 to 3 take
        // kRunners[0] to [2], so a fifth runner would need another colour.
        addVisual(r, "body", i == 0 ? demo::kPlayer : demo::kRunners[i - 1]).focus = i == 0;
        SceneObject& crown = w.create("crown", {}, &r.transform());
        crown.transform().setLocalPosition({0.0f, 2.1f, 0.0f});
        crown.add<game::CrownMover>().rotationRate = 90.0f;
        addVisual(crown, "crown", demo::kCrown);
        // Every runner owns a crown, but only the player's starts active.
        crown.setActive(i == 0);
    }

    SceneObject& camera = w.create("Main Camera", {-1.0f, 4.0f, -2.5f});
    camera.setTag("MainCamera");
    camera.add<Camera>();
    // Positive pitch looks down: 7.5 ahead, at the runners' z = 5, the view's centre has dropped
    // about 2.7, from 4 to 1.3.
    camera.transform().setRotation(eulerDegrees({20.0f, 0.0f, 0.0f}));

    SceneObject& canvas = w.create("Canvas");
    auto& countdown = w.create("startText", {}, &canvas.transform()).add<TextElement>();
    // Anchor as a fraction of the window from the lower left, then offset and size in layout
    // units.
    countdown.layout = {{0.5f, 0.6f}, {0, 0}, {300, 150}};
    countdown.fontSize = 120.0f;
    countdown.setText("3");
    auto& score = w.create("score", {}, &canvas.transform()).add<TextElement>();
    score.layout = {{0.5f, 1.0f}, {0, -40}, {300, 50}};
    score.setText("(0.0, 0.0)");
    // Left active, so a test that wants a clear view must switch the panel off.
    SceneObject& panel = w.create("panelContinue", {}, &canvas.transform());
    auto& title = w.create("title", {}, &panel.transform()).add<TextElement>();
    title.layout = {{0.5f, 0.5f}, {0, 40}, {300, 60}};
    title.setText("You won!");
    auto& button = w.create("continue", {}, &panel.transform()).add<Button>();
    button.layout = {{0.5f, 0.5f}, {0, -40}, {220, 60}};
    button.label = "Continue";
}

}  // namespace crown::test
