#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// Loaded or activated objects waiting for their after-load call, in ten buckets by
// class so that game managers (0), assets (2), transforms and game objects (7) and
// script behaviours (9) see a consistent world when their PostLoadSetup runs.
class PostLoadQueue
{
public:
    // The buckets, walked in this order.
    enum Bucket : int
    {
        kGameManagerBucket = 0,
        kClass156Bucket = 1,
        // Classes not derived from Component: assets.
        kAssetBucket = 2,
        kCanvasBucket = 3,
        kRectTransformBucket = 4,
        // 2D and 3D rigid bodies.
        kRigidbodyBucket = 5,
        kCollider2DBucket = 6,
        // Game objects and the other components.
        kGameObjectBucket = 7,
        kAnimatorBucket = 8,
        // Script-backed behaviours, sorted by execution order at activation.
        kScriptBucket = 9,
    };
    static constexpr int kBucketCount = 10;

    struct Record
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    explicit PostLoadQueue(MemoryLabel label);

    static int BucketForClass(int32_t classID);

    void Add(Object* object);
    // Enters every object in the instance-ID map under its lock; an object whose ID is
    // taken meanwhile is deleted and dropped from the queue. Then, outside the lock, the
    // loader's objects-registered hook runs.
    void RegisterObjects();
    // Integration order: every bucket sorted by ascending instance ID, each object looked
    // up again by its ID, then PostLoadSetup(mode).
    void SortAndSetupAll(int mode);
    // Activation order: only the script bucket is sorted (ascending execution order, ties
    // by descending instance ID); CheckConsistency first when asked.
    void SetupAll(int mode, bool checkConsistency);
    void Clear();

    const dynamic_array<Record>& GetBucket(const int bucket) const { return m_Buckets[bucket]; }
    size_t GetSize() const;
    // The queued object of that instance ID, or null (a linear search).
    Object* Find(int32_t instanceID) const;

private:
    dynamic_array<Record> m_Buckets[kBucketCount];
};
