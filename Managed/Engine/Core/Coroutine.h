#pragma once

#include "Managed/Engine/Core/YieldInstruction.h"

namespace DerozEngine
{
// The handle of a running coroutine that StartCoroutine returns; yielding it
// waits for that coroutine. Made by the engine without a constructor; its
// finalizer hands the engine's record back.
class Coroutine final : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override;

    // The engine's record, first instance field.
    void* m_Ptr;
};
} // namespace DerozEngine
