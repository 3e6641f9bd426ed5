#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// Base of the objects a coroutine yields to name its wait. The engine reads
// the class of the yielded object and the fields below at fixed places.
class YieldInstruction : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

// Resumes the coroutine in the first frame at least this much game time later.
class WaitForSeconds final : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor.
    void Construct(float seconds) { m_Seconds = seconds; }

    static WaitForSeconds* New(float seconds);

    // The first instance field: the engine reads it there.
    float m_Seconds;
};

// Resumes the coroutine after the next fixed step.
class WaitForFixedUpdate final : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()
};

// Resumes the coroutine once the frame is rendered.
class WaitForEndOfFrame final : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
