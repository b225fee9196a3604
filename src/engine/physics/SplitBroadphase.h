#pragma once
// Bullet's dynamic AABB trees, split in two over one pair cache: a "crowd"
// tree for the moving (dynamic or kinematic) bodies of layers that collide
// with none of each other (runners and their puppets, which pass through one
// another), and a tree for everything else. The crowd's tree is searched for
// pairs against the other tree once a step and never against itself, so a
// packed crowd costs what its members touch, not what they pass through;
// queries that cannot see the crowd's layers skip its tree. engine/physics only.
#include <btBulletCollisionCommon.h>

#include <cstdint>

#include "engine/physics/LayerMatrix.h"

namespace crown::engine {

class SplitBroadphase : public btBroadphaseInterface {
public:
    SplitBroadphase();
    ~SplitBroadphase() override;

    // The crowd's layers: taken from layer 0 up, each that collides neither
    // with itself nor with a layer taken before it. Proxies made after this
    // are placed by it.
    void setMatrix(const LayerMatrix& matrix);
    std::uint32_t crowdLayers() const { return crowdLayers_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int group, int mask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    // The same without the crowd's tree.
    void rayTestOutsideCrowd(const btVector3& from, const btVector3& to,
                             btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                             const btVector3& aabbMax);
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

private:
    bool inCrowd(const btBroadphaseProxy* proxy) const;
    btDbvtBroadphase& treeOf(const btBroadphaseProxy* proxy);
    const btDbvtBroadphase& treeOf(const btBroadphaseProxy* proxy) const;

    btHashedOverlappingPairCache pairs_;
    btDbvtBroadphase others_{&pairs_};
    // Deferred, and never collided as a whole: it is only searched against others_.
    btDbvtBroadphase crowd_{&pairs_};
    std::uint32_t crowdLayers_ = 0;
};

}  // namespace crown::engine
