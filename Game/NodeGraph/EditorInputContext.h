#pragma once

#include "Game/NodeGraph/OverlayMenu.h"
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
} // namespace DerozGame
