/*
 * Adds the object model's classes to the class list, each with its ID and its registration
 * function, plus initialise and cleanup callbacks for the classes that have them. Nothing is
 * registered here; the list receives the function pointers.
 */
#include "Runtime/Objects/ObjectsModule.h"

#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"

void RegisterObjectsClasses(ClassRegistrationList& list)
{
    list.Add(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClassInfo);
    list.Add(GameManager::kClassID, &GameManager::RegisterClassInfo);
    // NamedObject is listed before its base, EditorExtension. That works because its
    // RegisterClassInfo registers the base itself when it is missing; TagManager does the same for
    // GlobalGameManager.
    list.Add(NamedObject::kClassID, &NamedObject::RegisterClassInfo);
    list.Add(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo);
    list.Add(Deroz::Component::kClassID, &Deroz::Component::RegisterClassInfo);
    // The nullptr fills the fourth parameter so that the cleanup function lands in the fifth, as
    // for GameObject below.
    list.Add(Behaviour::kClassID, &Behaviour::RegisterClassInfo, &Behaviour::InitializeClass, nullptr,
             &Behaviour::CleanupClass);
    list.Add(UI::RectTransform::kClassID, &UI::RectTransform::RegisterClassInfo, &UI::RectTransform::InitializeClass);
    list.Add(Transform::kClassID, &Transform::RegisterClassInfo);
    list.Add(Deroz::GameObject::kClassID, &Deroz::GameObject::RegisterClassInfo, &Deroz::GameObject::InitializeClass,
             nullptr, &Deroz::GameObject::CleanupClass);
    list.Add(LevelGameManager::kClassID, &LevelGameManager::RegisterClassInfo);
    list.Add(TagManager::kClassID, &TagManager::RegisterClassInfo);
    list.Add(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClassInfo);
}
