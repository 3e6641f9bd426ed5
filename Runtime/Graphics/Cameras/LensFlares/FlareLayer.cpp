/*
 * Ties the enabled state of a camera component to the flare manager: entering the manager gives
 * the game object's camera a fresh visibility list, and leaving it drops that list.
 */
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

FlareLayer::FlareLayer(const MemoryLabel label) : Behaviour(label)
{
}

void FlareLayer::RegisterClassInfo()
{
    // The registration below names the base class as its parent, so that must exist first; the
    // check avoids registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "FlareLayer", sizeof(FlareLayer), &FlareLayer::Produce, false);
}

Object* FlareLayer::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<FlareLayer>(label, mode);
}

Camera* FlareLayer::GetCamera() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

void FlareLayer::AddToManager()
{
    GetLensFlareManager().AddCamera(GetCamera());
}

void FlareLayer::RemoveFromManager()
{
    GetLensFlareManager().RemoveCamera(GetCamera());
}
