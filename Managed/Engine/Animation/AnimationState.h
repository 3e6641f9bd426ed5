#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// A state of the legacy animation component; the sender of the animation
// events fired for it.
class AnimationState final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
