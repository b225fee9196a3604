// The runtime's look-ups (components by type, objects by tag) must always say
// what a walk over every object would find, in the same order: the scene's
// queries rely on that order to behave as the walks they replaced did.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/SceneSource.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

class Marker : public Component {};
class Special : public Marker {};
class Other : public Component {};

// What the walks over objects() found before the look-ups existed.
template <class T>
std::vector<T*> walkComponents(const Runtime& runtime) {
    std::vector<T*> found;
    for (SceneObject* o : runtime.objects())
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
}

std::vector<SceneObject*> walkWithSpecialOrOther(const Runtime& runtime) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : runtime.objects())
        if (o->get<Special>() || o->get<Other>()) found.push_back(o);
    return found;
}

std::vector<SceneObject*> walkTagged(const Runtime& runtime, std::string_view tag) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : runtime.objects())
        if (o->compareTag(tag)) found.push_back(o);
    return found;
}

SceneObject* walkFirstActiveTagged(const Runtime& runtime, std::string_view tag) {
    for (SceneObject* o : walkTagged(runtime, tag))
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// Random changes to a scene (objects made, given components and tags,
// deactivated, destroyed now or at the end of the frame; frames run), with
// every look-up checked against the walk after each one. The groups for
// Special and Other are first asked for halfway, so both a group made from
// the scene as it stands and one kept up to date from the start are checked.
TEST(SceneIndex, EveryLookUpMatchesAWalkOverTheSceneThroughRandomChanges) {
    TestWorld world;
    Runtime& runtime = world.runtime;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* tags[] = {"Untagged", "Red", "Blue"};
    constexpr int kSteps = 600;

    for (int step = 0; step < kSteps; ++step) {
        const std::vector<SceneObject*> live = runtime.objects();
        SceneObject* some = live.empty() ? nullptr : live[pick(int(live.size()))];
        switch (some ? pick(9) : 0) {
            case 0:
            case 1: {
                const bool child = some && pick(2) == 0;
                runtime.createObject("o", child ? &some->transform() : nullptr, pick(4) != 0);
                break;
            }
            case 2:
                some->add<Marker>();
                break;
            case 3:
                some->add<Special>();
                break;
            case 4:
                some->add<Other>();
                break;
            case 5:
                some->setTag(tags[pick(3)]);
                break;
            case 6:
                some->setActive(!some->activeSelf());
                break;
            case 7:
                if (pick(2) == 0) {
                    runtime.destroy(*some);
                } else {
                    runtime.destroyImmediate(*some);
                }
                break;
            case 8:
                world.frames(1);
                break;
        }
        SCOPED_TRACE("after step " + std::to_string(step));
        ASSERT_EQ(runtime.componentsOf<Marker>(), walkComponents<Marker>(runtime));
        ASSERT_EQ(runtime.objectsWithTag("Red"), walkTagged(runtime, "Red"));
        ASSERT_EQ(runtime.findWithTag("Blue"), walkFirstActiveTagged(runtime, "Blue"));
        if (step < kSteps / 2) continue;
        ASSERT_EQ(runtime.componentsOf<Special>(), walkComponents<Special>(runtime));
        ASSERT_EQ((runtime.objectsWith<Special, Other>()), walkWithSpecialOrOther(runtime));
        ASSERT_EQ(runtime.objectsWithTag("Blue"), walkTagged(runtime, "Blue"));
    }
}

// Components given out of the objects' creation order are listed in it.
TEST(SceneIndex, ListsInTheOrderOfTheObjectsNotOfTheComponents) {
    TestWorld world;
    SceneObject& first = world.create("first");
    SceneObject& second = world.create("second");
    ASSERT_TRUE(world.runtime.componentsOf<Marker>().empty());  // the group exists from here
    Marker& late = first.add<Marker>();
    Marker& early = second.add<Special>();
    Marker& again = first.add<Special>();
    EXPECT_EQ(world.runtime.componentsOf<Marker>(), (std::vector<Marker*>{&late, &again, &early}));
    EXPECT_EQ((world.runtime.objectsWith<Other, Marker>()),
              (std::vector<SceneObject*>{&first, &second}));
}

// Two scenes of one object with a Marker each, and a kept object.
class TwoScenes : public SceneSource {
public:
    int sceneCount() const override { return 2; }
    std::string sceneName(int buildIndex) const override {
        return "Scene" + std::to_string(buildIndex);
    }
    bool load(Runtime& runtime, int buildIndex) override {
        SceneObject& o = runtime.createObject("scene" + std::to_string(buildIndex));
        o.setTag("Red");
        o.add<Marker>();
        return true;
    }
};

TEST(SceneIndex, AfterASceneLoadListsTheNewSceneAndWhatWasKept) {
    TestWorld world;
    TwoScenes scenes;
    world.runtime.setSceneSource(&scenes);
    SceneObject& kept = world.create("kept");
    kept.setTag("Red");
    kept.add<Marker>();
    world.runtime.keepAcrossLoads(kept);
    world.runtime.loadScene(0);
    world.frames(1);
    ASSERT_EQ(world.runtime.componentsOf<Marker>().size(), 2u);

    world.runtime.loadScene(1);
    world.frames(1);
    const auto markers = world.runtime.componentsOf<Marker>();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(&markers[0]->object(), &kept);
    EXPECT_EQ(markers[1]->object().name(), "scene1");
    ASSERT_EQ(world.runtime.objectsWithTag("Red").size(), 2u);
    EXPECT_EQ(world.runtime.objectsWithTag("Red")[1]->name(), "scene1");
}

}  // namespace
}  // namespace crown::test
