#pragma once

#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngine
{
// Marks a class whose own fields are all serialized, public or not.
class SerializePrivateVariables : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
