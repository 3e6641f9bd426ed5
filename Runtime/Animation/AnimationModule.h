#pragma once

#include <cstdint>

#include "Runtime/Core/Modules/IAnimation.h"

// The animation module behind IAnimation: skinned meshes map their bones onto an
// animator's skeleton and take its pose through it, other modules register their
// property bindings with it. Created at engine initialisation with the director manager
// and the binding registry, destroyed at cleanup.
class ZivizadAnimation final : public IAnimation
{
public:
    ZivizadAnimation() = default;
    ZivizadAnimation(const ZivizadAnimation&) = delete;
    ZivizadAnimation& operator=(const ZivizadAnimation&) = delete;

    void RegisterAnimationBinding(int32_t customType, int32_t classID, IAnimationBinding* binding) override;
    // False for an animator that keeps its transforms or has no skeleton, and, after one
    // message, when a hash names no skeleton node (the indices before it are written).
    bool MapBoneHashes(Object* animator, const uint32_t* hashes, int count, uint16_t* outIndices) override;
    JobFence* GetPoseFence(Object* animator) override;
    SkinPoseFunction GetSkinPoseFunction() const override;
};

// The skin matrices of one skinned mesh from its animator's skeleton pose: relative to
// the root node's rigid inverse, times the bind poses when the mesh data is given; the
// raw global matrices for a direct call. The caller frees the data.
void SkinningPoseJob(SkinPoseJobData* data);

// Adds the module's create and destroy callbacks to the module life-cycle lists.
void RegisterAnimationModule();
// The two callbacks: the binding registry, the director manager and the module object.
void CreateAnimationModule();
void DestroyAnimationModule();

class ClassRegistrationList;

// The animation subsystem's classes, for the class list (RegisterAllClasses).
void RegisterAnimationClasses(ClassRegistrationList& list);
// The animation subsystem's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterAnimationInternalCalls();
