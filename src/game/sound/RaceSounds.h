#pragma once
// Which moments of the race make which sound. It watches the race from the
// outside, after every frame, and asks the sound player; the components it
// watches know nothing of it.
//
// - the countdown's 3, 2 and 1, and GO, as the countdown text shows them;
// - the player's footsteps while it runs on the ground, one per stride, so
//   they come faster and louder as it speeds up; its jump as it leaves the ground;
// - a push pad launching a ragdoll (its pin weight drops to 0);
// - a thrower's ball leaving it, and the ball hitting a runner;
// - the crown changing hands;
// - the win sting when the continue or rate-us panel shows, the lose sting with
//   the restart panel; a click for every on-screen button pressed.
// Sounds away from the player are quieter.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace crown::engine {
class PuppetController;
class RigidBody;
class SoundPlayer;
class TextElement;
}  // namespace crown::engine

namespace crown::game {

class CharacterMotor;
class managerScript;

class RaceSounds : private engine::Runtime::Observer {
public:
    RaceSounds(engine::Runtime& runtime, engine::SoundPlayer& player);
    ~RaceSounds() override;
    RaceSounds(const RaceSounds&) = delete;
    RaceSounds& operator=(const RaceSounds&) = delete;

private:
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void buttonPressed(engine::SceneObject& object) override;
    void frameEnded() override;
    // Finds what the loaded level holds that makes sounds.
    void watchLevel();

    void countdown();
    void player(float dt);
    void launches();
    void balls();
    void standings();
    void panels();
    // 1 near the player, quieter with distance.
    float volumeAt(engine::Vec3 position) const;
    engine::Vec3 listener() const;

    engine::Runtime& runtime_;
    engine::SoundPlayer& player_;

    // What the current level holds; gone references test as such.
    engine::Ref<engine::TextElement> countdown_;
    std::string countdownShown_;
    engine::Ref<CharacterMotor> motor_;
    engine::Ref<engine::RigidBody> body_;
    bool wasGrounded_ = true;
    bool running_ = false;
    float stride_ = 0.0f;  // how far into the current step, 0 to 1
    bool leftFoot_ = false;
    std::vector<engine::Ref<engine::SceneObject>> runners_;
    struct Puppet {
        engine::Ref<engine::PuppetController> controller;
        bool limp;
    };
    std::vector<Puppet> puppets_;
    std::set<std::string> ballNames_;
    std::uint64_t newestSeen_ = 0;  // object ids come in creation order
    struct Ball {
        engine::Ref<engine::RigidBody> body;
        engine::Vec3 velocity;
    };
    std::vector<Ball> balls_;
    engine::Ref<managerScript> standings_;
    int leader_ = -1;
    double crownSoundAt_ = -1e9;
    struct Panel {
        engine::Ref<engine::SceneObject> object;
        const char* sound;
        bool shown;
    };
    std::vector<Panel> panels_;
};

}  // namespace crown::game
