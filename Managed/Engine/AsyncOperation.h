#pragma once

#include "Managed/Engine/YieldInstruction.h"

namespace DerozEngine
{
// An operation that runs over several frames; yielding it waits for its end.
class AsyncOperation : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()

public:
    // The engine's operation, first instance field.
    void* m_Ptr;
};
} // namespace DerozEngine
