/*
 * Wraps a colour ramp whose keys and evaluation live in the engine, so the methods here forward
 * the handle and their arguments. New allocates the handle and runs Construct, which calls Init to
 * create the record. Key setters and Evaluate belong between that and Finalize, which calls
 * Cleanup.
 */
#include "Managed/Engine/Math/Gradient.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
Gradient* Gradient::New()
{
    Gradient* const gradient = ManagedNew<Gradient>();
    gradient->Construct();
    return gradient;
}

Color Gradient::Evaluate(const float time)
{
    Color color{};
    // The engine returns the colour through the last argument, writing into the local that is then
    // returned by value.
    DEROZ_EXTERN(void (*)(Gradient*, float, Color*),
                 "DerozEngine.Gradient::INTERNAL_CALL_Evaluate(DerozEngine.Gradient,System.Single,DerozEngine.Color&)")
    (this, time, &color);
    return color;
}

void Gradient::set_colorKeys(System::ArrayOf<GradientColorKey>* value)
{
    DEROZ_EXTERN(void (*)(Gradient*, System::ArrayOf<GradientColorKey>*),
                 "DerozEngine.Gradient::set_colorKeys(DerozEngine.GradientColorKey[])")
    (this, value);
}

void Gradient::set_alphaKeys(System::ArrayOf<GradientAlphaKey>* value)
{
    DEROZ_EXTERN(void (*)(Gradient*, System::ArrayOf<GradientAlphaKey>*),
                 "DerozEngine.Gradient::set_alphaKeys(DerozEngine.GradientAlphaKey[])")
    (this, value);
}

void Gradient::Init()
{
    DEROZ_EXTERN(void (*)(Gradient*), "DerozEngine.Gradient::Init()")(this);
}

void Gradient::Cleanup()
{
    DEROZ_EXTERN(void (*)(Gradient*), "DerozEngine.Gradient::Cleanup()")(this);
}

void Gradient::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // The base finalizer is called on this path as well because the rethrow skips the call
        // after the block.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}
} // namespace DerozEngine
