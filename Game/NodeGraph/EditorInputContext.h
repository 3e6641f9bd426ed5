#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozGame
{
// What an editor input handler receives: the event's editor state. Its
// fields and operations arrive with the canvas input dispatch; the handler
// signature checks name the type now.
class EditorInputContext final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

// The canvas editor's context menu, which menu fillers extend. Its menu
// arrives with the popup menus; the handler signature checks name the type.
class CanvasContextMenu final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozGame
