/*
 * Splits the broadphase into two Bullet trees so that bodies whose layers do not collide with one
 * another need not be tested among themselves. setMatrix picks those layers; createProxy then
 * files their moving bodies in crowd_ and the rest in others_. A proxy stays in its tree, so the
 * matrix must be set before bodies are added, and its number routes later calls.
 * calculateOverlappingPairs lets others_ do its own work, then pairs crowd_ with others_ and
 * removes crowd pairs that have parted.
 */
#include "engine/physics/SplitBroadphase.h"

namespace crown::engine {

namespace {

// The crowd's proxies are numbered from here, so that the pair cache, which
// tells proxies apart by number, never mistakes one for another.
constexpr int kCrowdIds = 1 << 30;

// Adds the pairs of overlapping leaves of two trees, as the trees' own
// broadphase does; the pair cache's filter then decides.
struct PairAdder : btDbvt::ICollide {
    btOverlappingPairCache* pairs;
    explicit PairAdder(btOverlappingPairCache* pairs) : pairs(pairs) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        // Ordering by address gives a pair the same order whichever tree each proxy came from.
        if (pa > pb) std::swap(pa, pb);
        pairs->addOverlappingPair(pa, pb);
    }
};

// Removes the crowd's pairs whose leaves no longer overlap.
struct StalePairs : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
        auto* a = static_cast<btDbvtProxy*>(pair.m_pProxy0);
        auto* b = static_cast<btDbvtProxy*>(pair.m_pProxy1);
        // Pairs with both numbers below kCrowdIds are left to others_. Returning true makes the
        // cache remove the pair.
        if (a->getUid() < kCrowdIds && b->getUid() < kCrowdIds) return false;
        return !Intersect(a->leaf->volume, b->leaf->volume);
    }
};

}  // namespace

SplitBroadphase::SplitBroadphase() {
    // While this is set, Bullet does not look for pairs as a proxy is created or moved, which
    // would test the crowd against itself.
    crowd_.m_deferedcollide = true;
    crowd_.m_gid = kCrowdIds;
}

SplitBroadphase::~SplitBroadphase() = default;

void SplitBroadphase::setMatrix(const LayerMatrix& matrix) {
    crowdLayers_ = 0;
    for (int layer = 0; layer < 32; ++layer) {
        bool apart = !matrix.collide(layer, layer);
        // Only lower layers already chosen are compared, so lower numbers win: if 3 and 5 each
        // ignore themselves but collide with each other, 3 joins and 5 stays out.
        for (int other = 0; other < layer && apart; ++other)
            if ((crowdLayers_ >> other) & 1u) apart = !matrix.collide(layer, other);
        if (apart) crowdLayers_ |= 1u << layer;
    }
}

bool SplitBroadphase::inCrowd(const btBroadphaseProxy* proxy) const {
    return proxy->getUid() >= kCrowdIds;
}

// A proxy's leaf belongs to the tree that created it, so later calls on the proxy must reach that
// same tree.
btDbvtBroadphase& SplitBroadphase::treeOf(const btBroadphaseProxy* proxy) {
    return inCrowd(proxy) ? crowd_ : others_;
}

const btDbvtBroadphase& SplitBroadphase::treeOf(const btBroadphaseProxy* proxy) const {
    return inCrowd(proxy) ? crowd_ : others_;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    // The user index must hold the layer before the object is added to the world.
    const int layer = object->getUserIndex();
    // Kinematic bodies too: a sleeping puppet's parts follow their pose as kinematic bodies.
    const bool moves = !object->isStaticObject() || object->isKinematicObject();
    // The range is tested before the shift, which is undefined from 32 up; a layer outside 0 to 31
    // goes to others_.
    const bool crowd = moves && layer >= 0 && layer < 32 && ((crowdLayers_ >> layer) & 1u);
    return (crowd ? crowd_ : others_)
        .createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    treeOf(proxy).destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    treeOf(proxy).setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
    treeOf(proxy).getAabb(proxy, aabbMin, aabbMax);
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    others_.rayTest(from, to, callback, aabbMin, aabbMax);
    crowd_.rayTest(from, to, callback, aabbMin, aabbMax);
}

void SplitBroadphase::rayTestOutsideCrowd(const btVector3& from, const btVector3& to,
                                          btBroadphaseRayCallback& callback,
                                          const btVector3& aabbMin, const btVector3& aabbMax) {
    others_.rayTest(from, to, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    others_.aabbTest(aabbMin, aabbMax, callback);
    crowd_.aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // This runs first because it can move leaves between the two sets of others_, and both are
    // searched below.
    others_.calculateOverlappingPairs(dispatcher);
    // The crowd's tree is kept balanced as the other's dynamic set is.
    btDbvt& crowd = crowd_.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    // With 250 leaves and m_dupdates at 2 this is 1 + 500 / 100 = 6 steps; the 1 keeps some
    // balancing going when the division gives 0.
    crowd.optimizeIncremental(1 + (crowd.m_leaves * crowd_.m_dupdates) / 100);
    // crowd_ does not run its own calculateOverlappingPairs, so its leaves stay in the dynamic set
    // and searching that one tree covers them.
    PairAdder adder(&pairs_);
    for (const btDbvt& set : others_.m_sets)
        crowd.collideTTpersistentStack(crowd.m_root, set.m_root, adder);
    StalePairs stale;
    pairs_.processAllOverlappingPairs(&stale, dispatcher);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    others_.getBroadphaseAabb(aabbMin, aabbMax);
    btVector3 low, high;
    crowd_.getBroadphaseAabb(low, high);
    // An empty Bullet broadphase reports a zero box at the origin; merging it would stretch bounds
    // of 10 to 20 into 0 to 20.
    if (crowd_.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_root) {
        aabbMin.setMin(low);
        aabbMax.setMax(high);
    }
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    others_.resetPool(dispatcher);
    crowd_.resetPool(dispatcher);
    // An empty tree starts its numbers again.
    if (crowd_.m_gid < kCrowdIds) crowd_.m_gid = kCrowdIds;
}

}  // namespace crown::engine
