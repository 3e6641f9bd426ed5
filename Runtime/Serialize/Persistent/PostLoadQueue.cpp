#include "Runtime/Serialize/Persistent/PostLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"

namespace
{

constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kComponentClassID = 2;
constexpr int32_t kGameManagerClassID = 9;
constexpr int32_t kRigidbody2DClassID = 50;
constexpr int32_t kCollider2DClassID = 53;
constexpr int32_t kRigidbodyClassID = 54;
constexpr int32_t kAnimatorClassID = 95;
constexpr int32_t kMonoBehaviourClassID = 114;
constexpr int32_t kClass156 = 156;
constexpr int32_t kCanvasClassID = 223;
constexpr int32_t kRectTransformClassID = 224;

int GetScriptExecutionOrder(const Object* object)
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (object == nullptr || object->GetClassID() != kMonoBehaviourClassID || hooks.scriptExecutionOrder == nullptr)
    {
        return 0;
    }
    return hooks.scriptExecutionOrder(*object);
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
    if (classID == kAnimatorClassID)
        return 8;
    if (classID == kMonoBehaviourClassID)
        return 9;
    if (classID == kClass156)
        return 1;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return 5;
    if (Object::IsDerivedFrom(classID, kCollider2DClassID))
        return 6;
    if (classID == kGameObjectClassID)
        return 7;
    if (classID == kCanvasClassID)
        return 3;
    if (classID == kRectTransformClassID)
        return 4;
    if (Object::IsDerivedFrom(classID, kComponentClassID))
        return 7;
    if (Object::IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    return 2;
}

void PostLoadQueue::Add(Object* object)
{
    const int32_t classID = object->GetClassID();
    m_Buckets[BucketForClass(classID)].push_back(Record{object, object->GetInstanceID(), classID});
}

void PostLoadQueue::RegisterObjects()
{
    AutoLock lock(GetInstanceIDMapMutex());
    for (dynamic_array<Record>& bucket : m_Buckets)
    {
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

void PostLoadQueue::SortAndSetupAll(const int mode)
{
    for (dynamic_array<Record>& bucket : m_Buckets)
    {
        std::sort(bucket.begin(), bucket.end(),
                  [](const Record& a, const Record& b) { return a.instanceID < b.instanceID; });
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
        if (index == 9)
        {
            std::sort(bucket.begin(), bucket.end(),
                      [](const Record& a, const Record& b)
                      {
                          const int orderA = GetScriptExecutionOrder(a.object);
                          const int orderB = GetScriptExecutionOrder(b.object);
                          return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
                      });
        }
        if (checkConsistency)
        {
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
