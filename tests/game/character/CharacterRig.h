#pragma once
// A runner on real physics for the character tests: a ground box on its own
// layer, the character on another, settings written through the registry as
// a scene writes them, and scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/schema/Registry.h"
#include "engine/view/Camera.h"
#include "game/character/CharacterMotor.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace crown::test {

inline constexpr int kGroundLayer = 8;
inline constexpr int kRunnerLayer = 9;
// Long enough that a capsule resting on the box never loses the ground.
inline constexpr float kRigGroundCheck = 0.3f;

// Writes a setting by name through the component registry.
inline void setSetting(Component& component, std::string_view field, const Json& value) {
    struct NoReferences : ResolveContext {
        SceneObject* object(std::string_view) override { return nullptr; }
        PrefabRef prefab(std::string_view) override { return nullptr; }
    } context;
    const TypeInfo* type = Registry::global().find(typeid(component));
    ASSERT_NE(type, nullptr);
    const FieldInfo* info = type->field(field);
    ASSERT_NE(info, nullptr) << field;
    EXPECT_EQ(info->write(component, value, context), "") << field;
}

// The input of the next frames, as a test sets it.
class ManualInput : public InputBackend {
public:
    InputFrame held;         // reported every frame
    bool pressJump = false;  // "Jump" goes down in the next frame only
    void poll(InputFrame& frame, double) override {
        frame = held;
        if (std::exchange(pressJump, false)) frame.buttonsDown.insert("Jump");
    }
};

// Stands in for the driver where a test wants to hand the motor any move: calls
// Move once per physics step, with hooks to look just before and just after.
class MoveProbe : public Component {
public:
    Vec3 move{0.0f};
    bool crouch = false;
    bool jump = false;  // for the next step only
    // Called right before and right after each Move, inside the physics step.
    std::function<void()> beforeMove;
    std::function<void()> afterMove;

protected:
    void fixedUpdate() override {
        if (beforeMove) beforeMove();
        if (auto* motor = get<game::CharacterMotor>())
            motor->Move(move, crouch, std::exchange(jump, false));
        if (afterMove) afterMove();
    }
};

// A level at a build index: a 40 x 40 ground box whose top is at y = 0, on
// kGroundLayer, and whatever `content` adds to the scene.
class CharacterRig {
public:
    TestWorld world;
    ManualInput input;
    CodeScenes scenes;

    explicit CharacterRig(int buildIndex = 1, std::function<void(CharacterRig&)> content = {}) {
        world.runtime.system<Input>()->setBackend(&input);
        world.runtime.setSceneSource(&scenes);
        scenes.build = [this, content](Runtime&, int) {
            addBox("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
            if (content) content(*this);
        };
        world.runtime.loadScene(buildIndex);
        world.frames(1, 0.0f);
    }

    // A static box on the ground layer (ground, or a ceiling).
    SceneObject& addBox(std::string name, Vec3 centre, Vec3 size) {
        SceneObject& box = world.create(std::move(name), centre);
        box.setLayer(kGroundLayer);
        box.add<BoxCollider>().setSize(size);
        return box;
    }

    // A trigger volume tagged `tag` around `centre`.
    SceneObject& addZone(std::string name, std::string tag, Vec3 centre, Vec3 size) {
        SceneObject& zone = world.create(std::move(name), centre);
        zone.setTag(std::move(tag));
        auto& box = zone.add<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return zone;
    }

    // A character carrying component C (a motor or a driver, which brings its
    // motor): a 2 m capsule with its feet at `position`, grounded on the box.
    template <class C>
    C& addCharacter(std::string name, Vec3 position = Vec3(0.0f), std::string tag = "Player") {
        SceneObject& o = world.create(std::move(name), position);
        o.setTag(std::move(tag));
        o.setLayer(kRunnerLayer);
        C& c = o.add<C>();
        auto* capsule = o.get<CapsuleCollider>();
        capsule->setHeight(2.0f);
        capsule->setRadius(0.5f);
        capsule->setCenter(Vec3(0, 1, 0));
        auto* motor = o.get<game::CharacterMotor>();
        motor->groundLayers = LayerMask::of(kGroundLayer);
        setSetting(*motor, "m_GroundCheckDistance", kRigGroundCheck);
        return c;
    }

    // Frames of exactly one physics step each.
    void steps(int count) { world.frames(count, Time::kFixedStep); }
};

inline float yawDegrees(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

}  // namespace crown::test
