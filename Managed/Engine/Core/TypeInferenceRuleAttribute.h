#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngineInternal
{
// How a method's return type follows from its arguments.
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};

// The member's name, or the number of a value outside the members.
System::String* TypeInferenceRuleText(TypeInferenceRules rule);

// The type-inference rule of an API method, as text.
class TypeInferenceRuleAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* rule) { m_Rule = rule; }
    void Construct(TypeInferenceRules rule) { m_Rule = TypeInferenceRuleText(rule); }
    System::String* ToString() override { return m_Rule; }

    System::String* m_Rule;
};
} // namespace DerozEngineInternal
