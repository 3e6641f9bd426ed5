#pragma once

#include <cstdint>

#include "Managed/Engine/Core/YieldInstruction.h"

namespace DerozEngine
{
// An operation that runs over several frames; yielding it waits for its end.
// Made by the engine without a constructor; its finalizer hands the engine's
// reference back.
class AsyncOperation : public YieldInstruction
{
    DEROZ_MANAGED_CLASS()

public:
    bool get_isDone();
    float get_progress();
    int32_t get_priority();
    void set_priority(int32_t value);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool value);

    void InternalDestroy();
    void Finalize() override;

    // The engine's operation, first instance field.
    void* m_Ptr;
};
} // namespace DerozEngine
