#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine::Experimental::Director
{
// What the four-parameter state-script messages receive: a handle on the
// Animator's native controller playable, which the engine owns. The handle
// frees nothing.
class AnimatorControllerPlayable final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void* GetNativePointer() const { return m_Ptr; }

    void* m_Ptr;
};
} // namespace DerozEngine::Experimental::Director
