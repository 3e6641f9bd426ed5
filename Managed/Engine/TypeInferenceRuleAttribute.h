#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngineInternal
{
// The type-inference rule of an API method, as text.
class TypeInferenceRuleAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* rule) { m_Rule = rule; }

    System::String* m_Rule;
};
} // namespace DerozEngineInternal
