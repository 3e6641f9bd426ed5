/*
 * Forwards the curve's work to native engine functions, each bound by its managed signature text,
 * which must match the engine's registration exactly. Construction goes through Init, and
 * finalization through Cleanup.
 */
#include "Managed/Engine/Animation/AnimationCurve.h"

#include "Managed/Engine/Animation/Keyframe.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
using KeyframeArray = System::ArrayOf<Keyframe>;

AnimationCurve* AnimationCurve::New(KeyframeArray* keys)
{
    AnimationCurve* const curve = ManagedNew<AnimationCurve>();
    curve->Construct(keys);
    return curve;
}

float AnimationCurve::Evaluate(const float time)
{
    return DEROZ_EXTERN(float (*)(AnimationCurve*, float), "DerozEngine.AnimationCurve::Evaluate(System.Single)")(this,
                                                                                                                  time);
}

void AnimationCurve::Init(KeyframeArray* keys)
{
    DEROZ_EXTERN(void (*)(AnimationCurve*, KeyframeArray*), "DerozEngine.AnimationCurve::Init(DerozEngine.Keyframe[])")
    (this, keys);
}

void AnimationCurve::Cleanup()
{
    DEROZ_EXTERN(void (*)(AnimationCurve*), "DerozEngine.AnimationCurve::Cleanup()")(this);
}

void AnimationCurve::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // The base finalizer has to run on both paths, so it is called here and again after the
        // try block; only one of the two calls is reached unless the base call itself raises.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}
} // namespace DerozEngine
