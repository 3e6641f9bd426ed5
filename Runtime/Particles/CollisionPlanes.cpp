/*
 * Rebuilds the plane snapshot for particle collision from the listed transforms, taking each one's
 * position and rotated y axis. IDs that are zero, no longer resolve or name another kind of object
 * are skipped, so the snapshot can be shorter than the list.
 */
#include <new>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

void CollisionModule::BuildPlanes(ParticleRuntimeState& state) const
{
    // Cleared first, so that each early return leaves an empty snapshot and not the previous one.
    state.colliderSnapshot = {nullptr, 0};
    if (type != kPlanes)
        return;
    Transform* transforms[kMaxPlanes];
    int32_t count = 0;
    for (const int32_t id : planes)
    {
        Object* const object = id != 0 ? Object::IDToPointer(id) : nullptr;
        if (object != nullptr && object->IsDerivedFromClass(Transform::kClassID))
            transforms[count++] = static_cast<Transform*>(object);
    }
    if (count == 0)
        return;
    ColliderPlane* const data = static_cast<ColliderPlane*>(MallocWithLabel(
        sizeof(ColliderPlane) * size_t(count), alignof(ColliderPlane), MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
    if (data == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        Vector3f position;
        Quaternionf rotation;
        transforms[i]->GetPositionAndRotation(position, rotation);
        ColliderPlane plane;
        plane.normal = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
        // Points on the plane satisfy Dot(normal, p) + distance = 0; an unrotated transform at (0,
        // 3, 0) gives normal (0, 1, 0) and distance -3.
        plane.distance = -Dot(plane.normal, position);
        const float length = Magnitude(plane.normal);
        if (length > 0.0f)
        {
            plane.normal = plane.normal / length;
            plane.distance /= length;
        }
        ::new (&data[i]) ColliderPlane(plane);
    }
    state.colliderSnapshot = {data, count};
}
