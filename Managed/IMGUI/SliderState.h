#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// The per-control state of a GUI slider (all zero when made); the
// immediate-mode GUI finds the class by name.
class SliderState final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}

    float m_DragStartOffset;
    float m_DragStartValue;
    bool m_Dragging;
};
} // namespace DerozEngine
