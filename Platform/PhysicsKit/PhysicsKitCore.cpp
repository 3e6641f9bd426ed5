/*
 * Holds the process-wide state of the kit: one foundation, through which kit and Bullet
 * allocations and error reports pass, and the list of live SDK objects. The foundation has to be
 * created first and released last, since allocation returns null without it. The SDK object owns
 * its materials, and each material takes itself off that list when released. Tasks are chained by
 * reference counts: finishing one drops a reference on its continuation, and the last drop submits
 * that one through the task manager.
 */
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Null before CreateFoundation and after Release; the helpers below test it, except the two Bullet
// hooks.
Foundation* gFoundation = nullptr;
// The SDK objects alive now; an actor may outlive its SDK.
std::vector<Physics*> gLivePhysics;
bool gExtensionsOpen = false;
bool gVehicleSDKOpen = false;

void* BulletAllocate(const size_t size)
{
    // Needs no null test because the hook is installed after gFoundation is set and removed before
    // the foundation is destroyed.
    return gFoundation->GetAllocator().Allocate(size, "Bullet", __FILE__, __LINE__);
}

void BulletFree(void* pointer)
{
    gFoundation->GetAllocator().Deallocate(pointer);
}
} // namespace

void ReportToFoundation(const ErrorCode code, const char* file, const int line, const char* message)
{
    // Without a foundation there is no error callback to reach, so the message is dropped.
    if (gFoundation != nullptr)
        gFoundation->Report(code, file, line, message);
}

void* KitAllocate(const size_t size, const char* typeName)
{
    if (gFoundation == nullptr)
        return nullptr;
    // The file and line passed are those of this function, so the type name is what tells one kit
    // block from another.
    return gFoundation->GetAllocator().Allocate(size, typeName, __FILE__, __LINE__);
}

void KitFree(void* pointer)
{
    // Accepts null, which lets error paths free arrays they may not have allocated. Once the
    // foundation is gone the call does nothing.
    if (pointer != nullptr && gFoundation != nullptr)
        gFoundation->GetAllocator().Deallocate(pointer);
}

Transform Multiply(const Transform& a, const Transform& b)
{
    // Applies b first, then a. If a turns 90 degrees about z and b moves by (1, 0, 0), the
    // result's position is (0, 1, 0) plus a's own.
    const btTransform product = ToBullet(a) * ToBullet(b);
    const btQuaternion rotation = product.getRotation();
    Transform result;
    result.q = Quat{static_cast<float>(rotation.x()), static_cast<float>(rotation.y()),
                    static_cast<float>(rotation.z()), static_cast<float>(rotation.w())};
    result.p = FromBullet(product.getOrigin());
    return result;
}

// --- Tasks.

LightCpuTask::~LightCpuTask()
{
    m_TaskManager = nullptr;
}

void LightCpuTask::SetContinuation(TaskManager& taskManager, BaseTask* continuation)
{
    m_TaskManager = &taskManager;
    // The task starts with one reference held by whoever set it up; dropping that one is what
    // allows it to be submitted.
    m_RefCount.store(1);
    m_Continuation.store(continuation);
    if (continuation != nullptr)
    {
        // Only light tasks count references; the scene's own tasks and the
        // owner's completion tasks all are.
        static_cast<LightCpuTask*>(continuation)->AddReference();
    }
}

void LightCpuTask::AddReference()
{
    m_RefCount.fetch_add(1);
}

void LightCpuTask::RemoveReference()
{
    // Only the caller that takes the count from 1 to 0 submits the task, so it is submitted once
    // however many threads release it. A continuation at 1 that two tasks name stands at 3 and
    // runs after all three references are dropped.
    if (m_RefCount.fetch_sub(1) == 1 && m_TaskManager != nullptr)
        m_TaskManager->SubmitTask(*this);
}

int32_t LightCpuTask::GetReference() const
{
    return m_RefCount.load();
}

void LightCpuTask::Release()
{
    if (m_Continuation.load() == nullptr)
        return;
    // The exchange hands the continuation to a single caller, so a repeated or concurrent Release
    // cannot drop its reference twice.
    BaseTask* const continuation = m_Continuation.exchange(nullptr);
    if (continuation != nullptr)
        static_cast<LightCpuTask*>(continuation)->RemoveReference();
}

void TaskManager::SubmitTask(BaseTask& task)
{
    // With a dispatcher, running and releasing the task is left to it.
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->SubmitTask(task);
        return;
    }
    // Without a dispatcher the submitting thread runs the task.
    task.Run();
    // Must follow Run, since it may submit the continuation, which relies on this task's work
    // being done. Without a dispatcher that continuation runs nested inside this call.
    task.Release();
}

// --- Foundation.

Foundation* CreateFoundation(const uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    if (version != kVersion)
    {
        // Goes straight to the caller's callback, because there may be no foundation yet to report
        // through.
        errors.ReportError(kErrorInvalidParameter, "Wrong version: physics kit version does not match headers.",
                           __FILE__, __LINE__);
        return nullptr;
    }
    if (gFoundation != nullptr)
    {
        errors.ReportError(kErrorInvalidOperation, "Foundation object exists already. Only one instance per process.",
                           __FILE__, __LINE__);
        return nullptr;
    }
    // Taken directly from the caller's allocator, as KitAllocate works only once gFoundation is
    // set.
    void* const storage = allocator.Allocate(sizeof(Foundation), "Foundation", __FILE__, __LINE__);
    if (storage == nullptr)
        return nullptr;
    // Set before the Bullet hooks are installed, because they use it without a test.
    gFoundation = new (storage) Foundation(allocator, errors);
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return gFoundation;
}

Foundation* GetFoundation()
{
    return gFoundation;
}

void Foundation::Report(const ErrorCode code, const char* file, const int line, const char* message)
{
    // Error codes are bits, and only those present in the error level get through to the callback.
    if ((static_cast<int32_t>(code) & m_ErrorLevel) == 0)
        return;
    m_Errors.ReportError(code, message, file, line);
}

void Foundation::Release()
{
    // From here on Bullet uses its default allocator again, so anything it took through the hooks
    // must be freed before this call.
    btAlignedAllocSetCustom(nullptr, nullptr);
    // The reference is copied out because the member cannot be used after the destructor has run,
    // yet the storage still has to go back to that allocator.
    AllocatorCallback& allocator = m_Allocator;
    this->~Foundation();
    allocator.Deallocate(this);
    // Allows a later CreateFoundation to succeed.
    gFoundation = nullptr;
}

// --- The SDK object.

Physics* CreatePhysics(const uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool)
{
    if (version != kVersion)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Wrong version: physics kit version does not match headers.");
        return nullptr;
    }
    // All three scales must be above 0.
    if (scale.length <= 0.0f || scale.mass <= 0.0f || scale.speed <= 0.0f)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Supplied tolerances scale is invalid.");
        return nullptr;
    }
    // A new SDK object is added to the live list, which is what IsLivePhysics searches.
    Physics* const physics = KitNew<Physics>("Physics", foundation, scale);
    if (physics != nullptr)
        gLivePhysics.push_back(physics);
    return physics;
}

bool IsLivePhysics(const Physics* physics)
{
    // Compares addresses only and never reads through the pointer, so it can be asked about an SDK
    // object that has already been released.
    return std::find(gLivePhysics.begin(), gLivePhysics.end(), physics) != gLivePhysics.end();
}

void Physics::Release()
{
    // Reports the leftover objects but carries on with the release.
    if (m_SceneCount != 0 || m_ActorCount != 0)
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "Physics::Release: scenes or actors are still alive.");
    // Each material's Release calls MaterialReleased, which lowers the count and so ends the loop.
    // The array may be freed only afterwards, because that call searches it.
    while (m_MaterialCount > 0)
        m_Materials[m_MaterialCount - 1]->Release();
    KitFree(m_Materials);
    m_Materials = nullptr;
    gLivePhysics.erase(std::remove(gLivePhysics.begin(), gLivePhysics.end(), this), gLivePhysics.end());
    KitDelete(this);
}

void* Physics::Allocate(const size_t size, const char* typeName, const char* file, const int line) const
{
    // Passes on the caller's own file and line, unlike KitAllocate.
    return m_Foundation.GetAllocator().Allocate(size, typeName, file, line);
}

void Physics::Free(void* pointer) const
{
    if (pointer != nullptr)
        m_Foundation.GetAllocator().Deallocate(pointer);
}

Material* Physics::CreateMaterial(const float staticFriction, const float dynamicFriction, const float restitution)
{
    // Makes room before the material is created, so registering it cannot fail. Capacity goes 8,
    // 16, 32 and so on, and a failed allocation leaves the old array in use.
    if (m_MaterialCount == m_MaterialCapacity)
    {
        const uint32_t capacity = m_MaterialCapacity == 0 ? 8 : m_MaterialCapacity * 2;
        Material** const grown = static_cast<Material**>(KitAllocate(capacity * sizeof(Material*), "Materials"));
        if (grown == nullptr)
            return nullptr;
        if (m_MaterialCount > 0)
            std::memcpy(grown, m_Materials, m_MaterialCount * sizeof(Material*));
        KitFree(m_Materials);
        m_Materials = grown;
        m_MaterialCapacity = capacity;
    }
    Material* const material = KitNew<Material>("Material", *this, staticFriction, dynamicFriction, restitution);
    if (material != nullptr)
        m_Materials[m_MaterialCount++] = material;
    return material;
}

uint32_t Physics::GetMaterials(Material** buffer, const uint32_t capacity, const uint32_t start) const
{
    uint32_t written = 0;
    // Lets a caller page through the list: with 5 materials, a start of 4 and a capacity of 2, one
    // pointer is written and 1 returned. A start past the end gives 0.
    for (uint32_t index = start; index < m_MaterialCount && written < capacity; ++index)
        buffer[written++] = m_Materials[index];
    return written;
}

void Physics::MaterialReleased(Material& material)
{
    for (uint32_t index = 0; index < m_MaterialCount; ++index)
    {
        if (m_Materials[index] != &material)
            continue;
        // Moves the later entries down one place, which keeps their order but changes the index at
        // which GetMaterials finds them.
        std::memmove(m_Materials + index, m_Materials + index + 1, (m_MaterialCount - index - 1) * sizeof(Material*));
        --m_MaterialCount;
        return;
    }
}

Material::Material(Physics& physics, const float staticFriction, const float dynamicFriction, const float restitution)
    : m_Physics(physics), m_DynamicFriction(dynamicFriction), m_StaticFriction(staticFriction),
      m_Restitution(restitution)
{
}

void Material::Release()
{
    // Unregisters while the object still exists; after the delete its m_Physics reference would be
    // gone.
    m_Physics.MaterialReleased(*this);
    KitDelete(this);
}

// --- Extensions, cooking and vehicles.

bool InitExtensions(Physics&)
{
    // Setting the flag is the only effect. The SDK argument is not read, and repeated calls change
    // nothing.
    gExtensionsOpen = true;
    return true;
}

void CloseExtensions()
{
    gExtensionsOpen = false;
}

Cooking* CreateCooking(const uint32_t version, Foundation& foundation, const CookingParams& params)
{
    // The version must match exactly, as it must for the foundation and the SDK object.
    if (version != kVersion)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Wrong version: cooking version does not match headers.");
        return nullptr;
    }
    return KitNew<Cooking>("Cooking", foundation, params);
}

void Cooking::Release()
{
    KitDelete(this);
}

bool InitVehicleSDK(Physics&)
{
    // Works like InitExtensions: it sets a flag and reports success whatever SDK object is passed.
    gVehicleSDKOpen = true;
    return true;
}

void CloseVehicleSDK()
{
    gVehicleSDKOpen = false;
}
} // namespace PhysicsKit
