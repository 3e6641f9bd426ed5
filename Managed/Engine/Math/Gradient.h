#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// A colour key: the colour's red, green and blue at a time in 0..1.
struct GradientColorKey
{
    Color color;
    float time;

    static GradientColorKey New(const Color c, const float t) { return GradientColorKey{c, t}; }
};

// An alpha key: the alpha at a time in 0..1.
struct GradientAlphaKey
{
    float alpha;
    float time;

    static GradientAlphaKey New(const float a, const float t) { return GradientAlphaKey{a, t}; }
};

// A colour ramp of up to eight colour and eight alpha keys, kept in a native
// record from the constructor until the finalizer.
class Gradient final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Init(); }
    static Gradient* New();

    Color Evaluate(float time);
    void set_colorKeys(System::ArrayOf<GradientColorKey>* value);
    void set_alphaKeys(System::ArrayOf<GradientAlphaKey>* value);

    // Releases the record, then runs the base finalizer even when the
    // release raises; the exception is passed on after it.
    void Finalize() override;

    void Init();
    void Cleanup();

    void* m_Ptr;
};
} // namespace DerozEngine
