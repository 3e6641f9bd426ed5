#include "Tools/DataBuilder/BuiltObjects.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

Deroz::GameObject* MakeGameObject(BuiltObjects& objects, const EngineString& name, SerializedFileWriter& writer,
                                  int64_t& localIdentifier)
{
    Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    Transform* const transform = objects.Create<Transform>(Transform::kClassID);
    gameObject->SetName(name.c_str());
    gameObject->AddComponentInternal(transform);
    // Stored active; activated before any script component joins it, so no
    // script runs here.
    gameObject->SetActive(true);
    writer.AddObject(*gameObject, localIdentifier++);
    writer.AddObject(*transform, localIdentifier++);
    return gameObject;
}

void AttachComponent(Deroz::GameObject& gameObject, Deroz::Component& component, SerializedFileWriter& writer,
                     int64_t& localIdentifier)
{
    gameObject.AddComponentInternal(&component);
    writer.AddObject(component, localIdentifier++);
}
