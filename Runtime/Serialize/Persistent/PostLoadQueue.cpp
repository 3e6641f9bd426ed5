/*
 * Sorts objects by class into buckets and later runs their after-load calls bucket by bucket. Add
 * files a record under the bucket BucketForClass picks; RegisterObjects can then weed out records
 * whose ID cannot be entered, and SortAndSetupAll or SetupAll walks what is left. Records keep the
 * instance ID next to the pointer, and the walks resolve that ID afresh, so an object destroyed by
 * an earlier object's setup is skipped. The walks leave the records in place; Clear is what
 * empties the buckets.
 */
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"

namespace
{

// The classes the bucket order names.
enum PostLoadBucketClassID : int32_t
{
    kBucketGameObject = 1,
    kBucketComponent = 2,
    kBucketGameManager = 9,
    kBucketRigidbody2D = 50,
    kBucketCollider2D = 53,
    kBucketRigidbody = 54,
    kBucketAnimator = 95,
    kBucketMonoBehaviour = 114,
    kBucketClass156 = 156,
    kBucketCanvas = 223,
    kBucketRectTransform = 224,
};

int GetScriptExecutionOrder(const Object* object)
{
    const SerializedScriptHooks& hooks = GetSerializedScriptHooks();
    // A missing hook gives all scripts order 0, so SetupAll then sorts them by instance ID alone.
    if (object == nullptr || object->GetClassID() != kBucketMonoBehaviour || hooks.getScriptExecutionOrder == nullptr)
    {
        return 0;
    }
    return hooks.getScriptExecutionOrder(*object);
}

// A record's object as it is now: it may have been destroyed since it was queued.
Object* LookUpAgain(const PostLoadQueue::Record& record)
{
    return ResolveInstanceID(record.instanceID, false);
}

} // namespace

PostLoadQueue::PostLoadQueue(const MemoryLabel label)
{
    for (dynamic_array<Record>& bucket : m_Buckets)
    {
        bucket.set_memory_label(label);
    }
}

int PostLoadQueue::BucketForClass(const int32_t classID)
{
    // The order of the tests matters: the exact classes come before the general Component test,
    // which would otherwise claim those that derive from Component for the game object bucket.
    // Class 54, for example, leaves here with bucket 5 and does not reach the test that answers 7.
    if (classID == kBucketAnimator)
        return kAnimatorBucket;
    if (classID == kBucketMonoBehaviour)
        return kScriptBucket;
    if (classID == kBucketClass156)
        return kClass156Bucket;
    if (classID == kBucketRigidbody2D || classID == kBucketRigidbody)
        return kRigidbodyBucket;
    if (Object::IsDerivedFrom(classID, kBucketCollider2D))
        return kCollider2DBucket;
    if (classID == kBucketGameObject)
        return kGameObjectBucket;
    if (classID == kBucketCanvas)
        return kCanvasBucket;
    if (classID == kBucketRectTransform)
        return kRectTransformBucket;
    if (Object::IsDerivedFrom(classID, kBucketComponent))
        return kGameObjectBucket;
    if (Object::IsDerivedFrom(classID, kBucketGameManager))
        return kGameManagerBucket;
    return kAssetBucket;
}

void PostLoadQueue::Add(Object* object)
{
    const int32_t classID = object->GetClassID();
    // The object must not be null. Duplicates are not filtered: an object added twice has two
    // records and gets its setup call twice.
    m_Buckets[BucketForClass(classID)].push_back(Record{object, object->GetInstanceID(), classID});
}

void PostLoadQueue::RegisterObjects()
{
    {
        AutoLock lock(GetInstanceIDMapMutex());
        for (dynamic_array<Record>& bucket : m_Buckets)
        {
            // Compacts the bucket in place. With records A, B, C and B refused, A goes to index 0,
            // C to index 1 and the bucket shrinks to 2. The write index never passes the read
            // index, so no unread record is overwritten.
            size_t kept = 0;
            for (const Record& record : bucket)
            {
                if (Object::RegisterLoadedInstance(record.object))
                {
                    bucket[kept++] = record;
                }
                else
                {
                    Object::Delete(record.object);
                }
            }
            bucket.resize_uninitialized(kept);
        }
    }
    NotifySerializedObjectsRegistered(true);
}

void PostLoadQueue::SortAndSetupAll(const int mode)
{
    for (dynamic_array<Record>& bucket : m_Buckets)
    {
        // A bucket filled in ascending IDs (a file's objects, as a load queues them) is left as it is.
        const auto ascending = [](const Record& a, const Record& b) { return a.instanceID < b.instanceID; };
        if (!std::is_sorted(bucket.begin(), bucket.end(), ascending))
        {
            std::sort(bucket.begin(), bucket.end(), ascending);
        }
        // A bucket is finished before the next one is sorted, so a setup here may rely on the
        // buckets before it having been set up.
        for (const Record& record : bucket)
        {
            if (Object* object = LookUpAgain(record))
            {
                object->PostLoadSetup(mode);
            }
        }
    }
}

void PostLoadQueue::SetupAll(const int mode, const bool checkConsistency)
{
    for (int index = 0; index < kBucketCount; ++index)
    {
        dynamic_array<Record>& bucket = m_Buckets[index];
        if (index == kScriptBucket)
        {
            std::sort(bucket.begin(), bucket.end(),
                      [](const Record& a, const Record& b)
                      {
                          const int orderA = GetScriptExecutionOrder(a.object);
                          const int orderB = GetScriptExecutionOrder(b.object);
                          // Orders and IDs (0, 12), (-100, 8), (0, 20) end up as (-100, 8), (0,
                          // 20), (0, 12).
                          return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
                      });
        }
        if (checkConsistency)
        {
            // A pass of its own, so that the whole bucket is checked before the first setup in it
            // runs. Buckets further on are checked only after this one is set up.
            for (const Record& record : bucket)
            {
                if (Object* object = LookUpAgain(record))
                {
                    object->CheckConsistency();
                }
            }
        }
        for (const Record& record : bucket)
        {
            if (Object* object = LookUpAgain(record))
            {
                object->PostLoadSetup(mode);
            }
        }
    }
}

void PostLoadQueue::Clear()
{
    // Drops the records only; the objects they point to are not deleted.
    for (dynamic_array<Record>& bucket : m_Buckets)
    {
        bucket.clear();
    }
}

size_t PostLoadQueue::GetSize() const
{
    size_t size = 0;
    for (const dynamic_array<Record>& bucket : m_Buckets)
    {
        size += bucket.size();
    }
    return size;
}

Object* PostLoadQueue::Find(const int32_t instanceID) const
{
    for (const dynamic_array<Record>& bucket : m_Buckets)
    {
        for (const Record& record : bucket)
        {
            // Answers the pointer stored by Add, without the fresh look-up by ID that the setup
            // walks make.
            if (record.instanceID == instanceID)
            {
                return record.object;
            }
        }
    }
    return nullptr;
}
