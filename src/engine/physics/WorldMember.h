#pragma once
// The base of the components that take part in a physics world: bodies,
// colliders and joints. Each joins the world of its runtime on awake and
// leaves it when destroyed. While it is in, the world keeps a slot for it (the
// Bullet side), whose type only engine/physics knows.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace crown::engine {

template <class C, class S>
class WorldMember : public Component {
public:
    // The world's record of this component; complete only inside engine/physics.
    using Slot = S;

    // Leaves the world, should the component go without its destroy message.
    ~WorldMember() override;

protected:
    void awake() override;
    void onDestroy() override;

    // The world's side, while in a world; slot_ is null outside one.
    PhysicsWorld::Impl& impl() const { return world_->impl(); }
    S* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void leave();
};

}  // namespace crown::engine
