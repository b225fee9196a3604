#pragma once
// The Bullet side of the physics world. Only engine/physics includes this.
//
// Every body and every collider that is not part of a body's shape owns one
// Bullet object. A body's solid colliders make up its shape: the one shape
// itself, or a compound of several. Trigger colliders and triangle meshes are
// always objects of their own; a trigger under a body follows that body.
//
// The code: registration in PhysicsWorldImpl.cpp, shapes and bodies in
// PhysicsWorldShapes.cpp, stepping in PhysicsWorldSteps.cpp, joints in Joint.cpp.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/NearBoxCollision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SplitBroadphase.h"

namespace crown::engine {

// Bits in btCollisionObject::getUserIndex2(), read by the pair filter and by queries.
enum ObjectFlag : int {
    kMovesWithBody = 1,  // a RigidBody's object, or a trigger that follows one
    kTriggerObject = 2,
    kDynamicObject = 4,  // a body the solver moves
    kBodyObject = 8,     // the user pointer is a RigidBody::Slot, else a Collider::Slot
};

// Scene objects' creation order, then the order colliders registered: the
// order in which trigger messages go out.
struct OrderKey {
    std::uint64_t object = 0;
    std::uint64_t sequence = 0;
    auto operator<=>(const OrderKey&) const = default;
};

// A pose a kinematic object moves to over the next `steps` physics steps,
// and the game time each step's share of the move took.
struct Glide {
    btTransform target = btTransform::getIdentity();
    int steps = 0;
    btScalar shareTime = 0.0f;
};

struct ColliderSlot {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;  // the collider's object, read every step
    RigidBody::Slot* owner = nullptr;    // the body whose shape or motion this collider shares
    OrderKey order;
    // A triangle mesh's data, which its shape points into.
    struct Mesh {
        std::vector<btVector3> vertices;
        std::vector<int> indices;
        btTriangleIndexVertexArray arrays;
    };
    std::unique_ptr<Mesh> mesh;  // before the shape: it outlives it
    std::unique_ptr<btCollisionShape> shape;
    // Own object: static colliders, triggers and meshes. Null while part of a body's shape.
    std::unique_ptr<btRigidBody> object;
    btTransform localPose = btTransform::getIdentity();  // relative to the owner's object
    unsigned long long stamp = ~0ull;                    // transform stamp at the last placement
    int layer = 0;
    bool inWorld = false;
    bool stepped = false;  // has been through a step
    bool moving = false;   // a static collider whose transform moved: it now pushes
    Glide glide;
};

struct RigidBodySlot {
    RigidBody* body = nullptr;
    OrderKey order;
    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;                     // for a body without solid colliders
    std::vector<Collider::Slot*> solids;    // solid colliders, in creation order
    std::vector<Collider::Slot*> parts;     // those in the shape: compound child i is parts[i]
    std::vector<Collider::Slot*> triggers;  // triggers that follow the body
    btTransform offset = btTransform::getIdentity();  // body frame in the object's frame
    unsigned long long stamp = ~0ull;
    int layer = 0;
    bool inWorld = false;
    Glide glide;
};

struct JointSlot {
    Joint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    RigidBody::Slot* a = nullptr;  // the connected body, or null for the world
    RigidBody::Slot* b = nullptr;  // the joint's own body
    bool settingsChanged = true;
};

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        const LayerMatrix* matrix = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    struct Overlap {
        OrderKey first, second;  // first < second
        Collider::Slot* a;
        Collider::Slot* b;
        auto operator<=>(const Overlap& o) const {
            if (auto c = first <=> o.first; c != 0) return c;
            return second <=> o.second;
        }
        bool operator==(const Overlap& o) const { return first == o.first && second == o.second; }
    };
    struct Event {
        bool enter;
        Ref<Collider> a, b;
    };
    // A step's contacts between one collider of a reporting body and one
    // other collider, summed; and, once it reaches the body's threshold, the
    // report that goes out.
    struct ImpactSum {
        RigidBody::Slot* body;
        Collider::Slot* self;
        Collider::Slot* other;
        btVector3 weightedPoint, push;  // point times impulse; normals times impulse
        btScalar impulse;
    };
    struct ImpactEvent {
        Ref<RigidBody> body;
        Ref<Collider> self, other;
        Vec3 point, normal;
        float impulse;
    };

    Impl(Runtime& runtime, const LayerMatrix& layerMatrix);
    ~Impl();

    // Registration of bodies, colliders and joints (see WorldMember below).
    void add(RigidBody& body);
    void remove(RigidBody::Slot& slot);
    void add(Collider& collider);
    void remove(Collider::Slot& slot);
    // The slot of the body a collider moves with, or null for a static collider.
    static RigidBody::Slot* nearestBody(const Collider& collider);
    // Gives a collider to the body it belongs to now, or makes it static.
    void attach(Collider::Slot& slot);
    void detach(Collider::Slot& slot);
    // Moves every collider at or below `object` to the body it now belongs to.
    void reattachBelow(SceneObject& object);

    // A new shape for the collider as it is now, or null (with a warning) when
    // its sizes are unusable; a triangle mesh also gets its data.
    std::unique_ptr<btCollisionShape> makeShape(const Collider& collider,
                                                std::unique_ptr<Collider::Slot::Mesh>& mesh) const;
    void rebuildShape(Collider::Slot& slot);
    // Hands the collider's friction to the Bullet object it is part of.
    void applyFriction(Collider::Slot& slot);
    void refreshOwnObject(Collider::Slot& slot);
    void rebuildBody(RigidBody::Slot& slot);
    // What rebuildBody makes when `part`, just attached, follows every other
    // solid of the body in its compound: one more child, without building the
    // compound anew, so that a body's colliders attach in linear time. False
    // when that is not the case, for rebuildBody to do.
    bool appendPart(RigidBody::Slot& slot, Collider::Slot& part);
    // What rebuildBody makes when `part` leaves a compound whose body's object
    // is being destroyed (it goes right after its children): the child is
    // taken out, without building the compound anew for each collider.
    bool dropPart(RigidBody::Slot& slot, Collider::Slot& part);
    void updateMass(RigidBody::Slot& slot);
    void applyBodySettings(RigidBody::Slot& slot);
    void applySweep(RigidBody::Slot& slot);
    // Puts the body where its transform is; `teleport` also forgets the
    // previous pose a kinematic body's velocity is derived from.
    void placeBody(RigidBody::Slot& slot, bool teleport);
    void setBodyInWorld(RigidBody::Slot& slot, bool in);
    void setActive(SceneObject& object, bool active);
    // The collider's world pose: its object's position and rotation, moved by its centre.
    btTransform colliderPose(const Collider::Slot& slot) const;
    // Where a collider's own object goes: its pose, or for a trigger that follows a body, the
    // body's.
    btTransform ownPose(const Collider::Slot& slot) const;

    void add(Joint& joint);
    void remove(Joint::Slot& slot);
    // Makes, updates or takes apart each joint as its bodies come and go.
    void syncJoints();
    void applyJointSettings(Joint::Slot& slot);
    void breakJoint(Joint::Slot& slot);
    // Takes apart the joints of a body that leaves the world or changes shape.
    void breakJointsOf(const RigidBody::Slot& body);

    // Kinematic bodies and static colliders moved outside the steps glide to
    // their new pose over the frame's `steps` steps, at no more than the pace
    // of the frames in which they moved.
    void beginSteps(int steps);
    void beforeStep();
    void afterStep();
    void collectOverlaps();
    // The step's contacts that reach their body's reportImpulse, in the
    // creation order of the body and then of what it met.
    void collectImpacts();
    void refreshStatics();
    void dropOverlaps(const Collider::Slot& slot);

    // The collider behind a Bullet object; `part` is the child of a compound.
    Collider* colliderAt(const btCollisionObject* object, int part) const;
    Collider::Slot* colliderSlotAt(const btCollisionObject* object, int part) const;

    Runtime& runtime;
    btDefaultCollisionConfiguration configuration;
    NearBoxCollision nearBoxes;  // outlives the dispatcher's algorithms
    btCollisionDispatcher dispatcher{&configuration};
    SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    LayerMatrix matrix;

    std::vector<std::unique_ptr<RigidBody::Slot>> bodies;  // registration order
    std::vector<std::unique_ptr<Collider::Slot>> colliders;
    std::vector<std::unique_ptr<Joint::Slot>> joints;
    std::vector<RigidBody::Slot*> writeOrder;  // parents before children
    std::vector<Collider::Slot*> statics;      // colliders in the world without a body
    std::vector<Overlap> overlaps;             // sorted
    std::vector<Overlap> overlapsNow;          // scratch for the step's overlaps
    std::vector<Event> events;                 // of the last step, in delivery order
    std::vector<ImpactSum> impactSums;         // scratch for the step's contacts
    std::vector<ImpactEvent> impacts;          // of the last step, in delivery order
    std::uint64_t nextSequence = 0;
    bool refilter = false;
    bool sortWrites = false;
    bool staticsChanged = true;
    bool stepping = false;  // inside beforeStep
    // Game time up to which moves made outside the steps have been played.
    double movesPlayedUntil = 0.0;
};

// A component finds the world of its runtime and joins it on awake; it leaves
// when destroyed, with its object or alone (its destructor). Each member type
// instantiates these once, in its own source file.
template <class C, class S>
WorldMember<C, S>::~WorldMember() {
    leave();
}

template <class C, class S>
void WorldMember<C, S>::awake() {
    assert(!slot_ && "a component joins its world once, on awake");
    world_ = runtime().template system<PhysicsWorld>();
    if (world_) world_->impl().add(static_cast<C&>(*this));
}

template <class C, class S>
void WorldMember<C, S>::onDestroy() {
    leave();
}

template <class C, class S>
void WorldMember<C, S>::leave() {
    if (slot_ && world_) world_->impl().remove(*slot_);
}

}  // namespace crown::engine
