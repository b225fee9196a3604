#pragma once
// Builds small physics scenes for the tests and benchmarks: static boxes and
// meshes, bodies with one collider, and a recorder of trigger messages.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/TestWorld.h"

namespace crown::test {

// Logs the trigger messages its object receives, as "enter Other" / "exit Other".
class TriggerRecorder : public Component {
public:
    std::vector<std::string> messages;
    int count(const std::string& message) const {
        int n = 0;
        for (auto& m : messages) n += m == message;
        return n;
    }

protected:
    void onTriggerEnter(Collider& other) override {
        messages.push_back("enter " + other.object().name());
    }
    void onTriggerExit(Collider& other) override {
        messages.push_back("exit " + other.object().name());
    }
};

class PhysicsScene : public TestWorld {
public:
    using TestWorld::TestWorld;

    PhysicsWorld& physics() { return *runtime.system<PhysicsWorld>(); }
    // Runs frames of one physics step each.
    void steps(int count) { frames(count, Time::kFixedStep); }

    SceneObject& box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        SceneObject& o = create(name, position);
        auto& c = o.add<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    // A flat rectangle of two triangles at height y, x in [-halfWidth, halfWidth], z in [z0, z1].
    SceneObject& groundMesh(const std::string& name, float halfWidth, float z0, float z1,
                            float y = 0.0f) {
        SceneObject& o = create(name);
        o.add<MeshCollider>().setMesh(
            {{-halfWidth, y, z0}, {halfWidth, y, z0}, {halfWidth, y, z1}, {-halfWidth, y, z1}},
            {0, 2, 1, 0, 3, 2});
        return o;
    }
    // A runner-like capsule standing with its feet at `feet`, rotation locked.
    RigidBody& capsule(const std::string& name, Vec3 feet, float radius = 0.3f,
                       float height = 1.8f) {
        SceneObject& o = create(name, feet);
        auto& c = o.add<CapsuleCollider>();
        c.setRadius(radius);
        c.setHeight(height);
        c.setCenter(Vec3(0.0f, height / 2.0f, 0.0f));
        auto& body = o.add<RigidBody>();
        body.setRotationLocks(true, true, true);
        return body;
    }
    RigidBody& ball(const std::string& name, Vec3 position, float radius = 0.5f,
                    float mass = 1.0f) {
        SceneObject& o = create(name, position);
        o.add<SphereCollider>().setRadius(radius);
        auto& body = o.add<RigidBody>();
        body.setMass(mass);
        return body;
    }
};

}  // namespace crown::test
