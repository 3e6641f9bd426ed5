/*
 * Registers the canvas reference through which CanvasStorage finds, by name or by identity, the
 * canvases kept in a scene.
 */
#include "Game/NodeGraph/CanvasSceneHolder.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{

void CanvasSceneHolder::RegisterMembers()
{
    ManagedClassBuilder(CanvasSceneHolder::s_Class).Field(DEROZ_FIELD(CanvasSceneHolder, canvas));
}
} // namespace DerozGame
