#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class IAnimationBinding;
class Object;
struct SkinPoseJobData;

// Writes the data's bone count skin matrices into its output; installed by
// the animation module.
using SkinPoseFunction = void (*)(SkinPoseJobData* data);

// The animation module's interface, reached through GetIAnimation. Other
// subsystems register through it the bindings of the properties that clips
// may animate on their components; a build without the module leaves the
// slot null and nothing is registered.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Stores binding as the handler of customType, for components of
    // classID; a later registration of the same custom type replaces it.
    // The registering subsystem keeps ownership.
    virtual void RegisterAnimationBinding(int32_t customType, int32_t classID, IAnimationBinding* binding) = 0;

    // Skinned renderers bound to an animator. The defaults belong to a
    // module without skeletons: no hash maps, no pose.
    // Maps bone name hashes to the animator's bone indices; false when one
    // matches no bone.
    virtual bool MapBoneHashes(Object* animator, const uint32_t* hashes, int count, uint16_t* outIndices)
    {
        (void)animator;
        (void)hashes;
        (void)count;
        (void)outIndices;
        return false;
    }
    // The fence of the animator's current pose job, which readers of its
    // pose wait for; they may replace it with a later fence. Null without one.
    virtual JobFence* GetPoseFence(Object* animator)
    {
        (void)animator;
        return nullptr;
    }
    virtual SkinPoseFunction GetSkinPoseFunction() const { return nullptr; }
};
