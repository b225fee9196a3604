#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/schema/Registry.h"
#include "support/TestWorld.h"

namespace crown::test {

class BudgetGrain : public Component {};
void describe(Schema<BudgetGrain>&) {}
CROWN_COMPONENT(BudgetGrain);

namespace {

// A copy of one object with `parts` components.
class Pebble : public Prefab {
public:
    int parts = 0;
    SceneObject* build(Runtime& runtime, Transform* parent) const override {
        SceneObject& o = runtime.createObject("pebble", parent);
        for (int i = 0; i < parts; ++i) o.add<BudgetGrain>();
        return &o;
    }
    std::string name() const override { return "Pebble"; }
};

// Copies asked for in one go, between two frames: how many were made.
std::vector<SceneObject*> copies(TestWorld& world, int asked, int parts = 0) {
    Pebble pebble;
    pebble.parts = parts;
    std::vector<SceneObject*> made;
    for (int i = 0; i < asked; ++i)
        if (SceneObject* o = world.runtime.instantiate(pebble, Vec3(0.0f), identityRotation()))
            made.push_back(o);
    return made;
}

TEST(CopyBudget, CopiesAreBoundedPerFrameAndAliveWithOneWarningEach) {
    TestWorld world;
    world.frames(1);
    EXPECT_EQ(copies(world, 100).size(), size_t(CopyBudget::kPerFrame));
    ASSERT_EQ(world.warnings(), 1);
    EXPECT_NE(world.lines.back().text.find("of their components a frame"), std::string::npos);

    // Frame after frame, the copies pile up to the bound on those alive.
    size_t alive = CopyBudget::kPerFrame;
    for (int frame = 0; frame < 2 * CopyBudget::kAlive / CopyBudget::kPerFrame; ++frame) {
        world.frames(1);
        alive += copies(world, CopyBudget::kPerFrame).size();
    }
    EXPECT_EQ(alive, size_t(CopyBudget::kAlive));
    ASSERT_EQ(world.warnings(), 2);
    EXPECT_NE(world.lines.back().text.find("copies alive in a scene"), std::string::npos);

    // Copies that go make room again, without another warning.
    world.frames(1);
    std::vector<SceneObject*> pebbles;
    for (SceneObject* o : world.runtime.objects())
        if (o->name() == "pebble" && pebbles.size() < 5) pebbles.push_back(o);
    for (SceneObject* o : pebbles) world.runtime.destroy(*o);
    world.frames(1);
    EXPECT_EQ(copies(world, 10).size(), 5u);
    EXPECT_EQ(world.warnings(), 2);
}

// Large copies run out of the frame's components before its count of copies.
TEST(CopyBudget, LargeCopiesAreBoundedByTheirComponentsInAFrame) {
    TestWorld world;
    world.frames(1);
    const int parts = CopyBudget::kComponentsPerFrame / 4;
    EXPECT_EQ(copies(world, 10, parts).size(), 4u);
    EXPECT_EQ(world.warnings(), 1);
}

}  // namespace
}  // namespace crown::test
