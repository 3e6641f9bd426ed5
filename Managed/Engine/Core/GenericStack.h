#pragma once

#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

namespace DerozEngineInternal
{
// The class library's object stack, starting with room for 16 entries.
class GenericStack final : public System::Collections::Stack
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kInitialCapacity = 16;

    void Construct() { Stack::Construct(kInitialCapacity); }
};
} // namespace DerozEngineInternal
