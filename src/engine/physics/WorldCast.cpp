/*
 * Finds the nearest hit along a ray or the path of a swept sphere. The broadphase trees hand
 * WorldCast::process the objects whose boxes the line reaches; it filters them and passes each
 * shape, or each part of a compound, to test. Boxes, spheres and y-axis capsules are solved in the
 * shape's own frame in double precision, and other shapes go to Bullet in world space. Both routes
 * end in keep, which shortens bestDistance, so later shapes are searched only up to the nearest
 * hit so far.
 */
#include "engine/physics/WorldCast.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeCasts.h"

namespace crown::engine {

namespace {

using shapes::DVec3;

DVec3 toDouble(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// A rigid transform in double precision, for taking a cast into a shape's frame.
struct Frame {
    glm::dmat3 basis;
    DVec3 origin;
    explicit Frame(const btTransform& t) : origin(toDouble(t.getOrigin())) {
        const btMatrix3x3& m = t.getBasis();
        // glm indexes a matrix by column first and Bullet by row first, so the indices swap.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) basis[c][r] = m[r][c];
    }
    // The basis is a rotation, so its transpose is its inverse. Lengths survive the change of
    // frame, so a distance found locally compares directly with bestDistance.
    DVec3 toLocal(DVec3 p) const { return glm::transpose(basis) * (p - origin); }
    DVec3 toLocalDirection(DVec3 d) const { return glm::transpose(basis) * d; }
    DVec3 toWorld(DVec3 p) const { return basis * p + origin; }
    DVec3 toWorldDirection(DVec3 d) const { return basis * d; }
};

// Whether a query may see a Bullet object: its layer (as it is now, not as
// of the last step) and whether it is a trigger.
bool maySee(const btCollisionObject& object, const CastRequest& request) {
    const int flags = object.getUserIndex2();
    if ((flags & kTriggerObject) && !request.hitTriggers) return false;
    // A compound's parts are checked one by one.
    if (object.getCollisionShape()->isCompound()) return true;
    // The flag tells which slot type the user pointer holds, so the cast has to follow it.
    const SceneObject& owner =
        (flags & kBodyObject)
            ? static_cast<const RigidBody::Slot*>(object.getUserPointer())->body->object()
            : static_cast<const Collider::Slot*>(object.getUserPointer())->collider->object();
    return request.filter.mask.contains(owner.layer());
}

// Bullet's sweep for shapes without a closed form, passing over what the
// sphere touches where it starts.
struct MeshSweep : btCollisionWorld::ConvexResultCallback {
    double distance;
    std::optional<btCollisionWorld::LocalConvexResult> best;
    btVector3 point, normal;
    explicit MeshSweep(double distance) : distance(distance) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Returning the old fraction drops this hit and lets the sweep go on to later ones. Over a
        // distance of 2, a hit at fraction 0.002 lies at 0.004, within the skin of 0.005, and is
        // dropped; one at 0.01 lies at 0.02 and is kept.
        if (r.m_hitFraction * distance <= kSweepSkin) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // Despite its name this point is already in world space; only the normal may need turning.
        point = r.m_hitPointLocal;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best = r;
        return r.m_hitFraction;
    }
};

struct WorldCast : btBroadphaseRayCallback {
    WorldCast(PhysicsWorld::Impl& impl, const CastRequest& request)
        : impl(impl),
          request(request),
          origin(toDouble(toBullet(request.origin))),
          direction(glm::normalize(toDouble(toBullet(request.direction)))),
          bestDistance(request.maxDistance) {
        const btVector3 d = toBullet(request.direction);
        // The trees' box test multiplies by these inverses and picks the near side of each axis by
        // its sign. A ray straight down, (0, -1, 0), gets inverses (BT_LARGE_FLOAT, -1,
        // BT_LARGE_FLOAT) and signs (0, 1, 0), with no division by zero.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // Measured along the unit direction, so it is a plain distance. Hits shorten bestDistance
        // but not this.
        m_lambda_max = request.maxDistance;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!maySee(object, request)) return true;
        const btCollisionShape* shape = object.getCollisionShape();
        if (shape->isCompound()) {
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            // A part's transform is relative to its body, so the two are multiplied to get its
            // world pose. The index tells colliderAt which part was met; a shape that is no part
            // passes -1.
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                test(object, *compound.getChildShape(i),
                     object.getWorldTransform() * compound.getChildTransform(i), i);
        } else {
            test(object, *shape, object.getWorldTransform(), -1);
        }
        return true;
    }

    void test(const btCollisionObject& object, const btCollisionShape& shape,
              const btTransform& pose, int part) {
        // For a compound this is the first layer check, made on the object of the part's own
        // collider.
        Collider* collider = impl.colliderAt(&object, part);
        if (!collider || !request.filter.mask.contains(collider->object().layer())) return;
        const Frame frame(pose);
        const DVec3 o = frame.toLocal(origin), d = frame.toLocalDirection(direction);
        const double r = request.radius, max = bestDistance;
        std::optional<shapes::Hit> hit;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                // Bullet stores a box's half extents less its collision margin; this call adds the
                // margin back to give the full box.
                const DVec3 half =
                    toDouble(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
                hit = r > 0.0 ? shapes::sphereCastBox(o, d, max, r, kSweepSkin, half)
                              : shapes::rayBox(o, d, max, half);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE: {
                const double radius = static_cast<const btSphereShape&>(shape).getRadius();
                hit = r > 0.0 ? shapes::sphereCastSphere(o, d, max, r, kSweepSkin, radius)
                              : shapes::raySphere(o, d, max, radius);
                break;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                // The closed forms take a capsule along its own y axis, which is axis 1. The half
                // height below leaves out the round caps.
                if (capsule.getUpAxis() != 1) return bulletTest(object, shape, pose, collider);
                const double radius = capsule.getRadius(), half = capsule.getHalfHeight();
                hit = r > 0.0 ? shapes::sphereCastCapsule(o, d, max, r, kSweepSkin, radius, half)
                              : shapes::rayCapsule(o, d, max, radius, half);
                break;
            }
            default:
                return bulletTest(object, shape, pose, collider);
        }
        // On a tie the hit found first stays.
        if (hit && hit->distance < bestDistance)
            keep(hit->distance, frame.toWorld(hit->point), frame.toWorldDirection(hit->normal),
                 collider);
    }

    // The path ends at the nearest hit so far, so Bullet's fraction is a share of bestDistance:
    // with 8 left, a fraction of 0.25 is a distance of 2. A hit therefore never lies farther than
    // the current best, and keep needs no comparison first.
    void bulletTest(const btCollisionObject& object, const btCollisionShape& shape,
                    const btTransform& pose, Collider* collider) {
        const btTransform from(btQuaternion::getIdentity(), toBullet(request.origin));
        const btTransform to(btQuaternion::getIdentity(),
                             toBullet(request.origin + request.direction * float(bestDistance)));
        if (request.radius > 0.0f) {
            btSphereShape sphere(request.radius);
            MeshSweep sweep(bestDistance);
            btCollisionWorld::objectQuerySingle(&sphere, from, to,
                                                const_cast<btCollisionObject*>(&object), &shape,
                                                pose, sweep, 0.0f);
            if (sweep.best)
                keep(sweep.m_closestHitFraction * bestDistance, toDouble(sweep.point),
                     toDouble(sweep.normal), collider);
            return;
        }
        btCollisionWorld::ClosestRayResultCallback ray(from.getOrigin(), to.getOrigin());
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), &shape,
                                        pose, ray);
        if (ray.hasHit())
            keep(ray.m_closestHitFraction * bestDistance, toDouble(ray.m_hitPointWorld),
                 toDouble(ray.m_hitNormalWorld), collider);
    }

    // Replaces the best hit without checking, so callers must pass only hits that are no farther
    // away.
    void keep(double distance, DVec3 point, DVec3 normal, Collider* collider) {
        bestDistance = distance;
        best = RaycastHit{Vec3(point), glm::normalize(Vec3(normal)), float(distance), collider};
    }

    PhysicsWorld::Impl& impl;
    // Held by reference, so the request must outlive the cast.
    const CastRequest& request;
    DVec3 origin, direction;
    double bestDistance;
    std::optional<RaycastHit> best;
};

}  // namespace

std::optional<RaycastHit> castThroughWorld(PhysicsWorld::Impl& impl, const CastRequest& request) {
    WorldCast cast(impl, request);
    const btVector3 from = toBullet(request.origin);
    const btVector3 to = toBullet(request.origin + request.direction * request.maxDistance);
    // The trees widen their boxes by this much on each side, so a thin line still finds what a
    // sphere of this radius could touch. For a ray it is zero.
    const btVector3 reach(request.radius, request.radius, request.radius);
    // The crowd's tree holds only bodies of the crowd's layers.
    if (request.filter.mask.bits & impl.broadphase.crowdLayers())
        impl.broadphase.rayTest(from, to, cast, -reach, reach);
    else
        impl.broadphase.rayTestOutsideCrowd(from, to, cast, -reach, reach);
    return cast.best;
}

}  // namespace crown::engine
