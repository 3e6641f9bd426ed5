#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
struct Keyframe;

// A script-owned curve kept in native memory: the constructor makes the
// native curve, the finalizer releases it.
class AnimationCurve final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructors; null keys make an empty curve.
    void Construct(System::ArrayOf<Keyframe>* keys) { Init(keys); }
    void Construct() { Init(nullptr); }
    static AnimationCurve* New(System::ArrayOf<Keyframe>* keys);

    float Evaluate(float time);
    // Releases the native curve, then runs the base finalizer even when the
    // release raises; the exception is passed on after it.
    void Finalize() override;

    void Init(System::ArrayOf<Keyframe>* keys);
    void Cleanup();

    void* m_Ptr;
};
} // namespace DerozEngine
