#pragma once

#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngine
{
// Marks a field that is not public as serialized.
class SerializeField : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
