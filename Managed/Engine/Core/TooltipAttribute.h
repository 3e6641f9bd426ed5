#pragma once

#include "Managed/Engine/Core/Attributes.h"

namespace DerozEngine
{
// The tooltip text of a serialized field; built by the attribute tables.
class TooltipAttribute final : public PropertyDrawerAttribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* text) { tooltip = text; }

    System::String* tooltip;
};
} // namespace DerozEngine
