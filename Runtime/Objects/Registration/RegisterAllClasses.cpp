/*
 * Holds fixed lists of registration calls, one function per list, which have no state of their own
 * and pass function pointers on to the registries.
 */
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

#include "Runtime/Mono/AdvertisingIdentifierBindings.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

void RegisterAllClasses()
{
    // The arguments after the class info are the initialize, post-initialize and cleanup
    // callbacks, in the order ClassRegistrationList also uses; null means that the class has
    // nothing to do at that stage.
    RegisterClassCallbacks(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(GameManager::kClassID, &GameManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LevelGameManager::kClassID, &LevelGameManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    // Initialize and cleanup are given as a pair here, so that what the class sets up is also
    // taken down.
    RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClassInfo, &InputManager::InitializeClass,
                           nullptr, &InputManager::CleanupClass);
}

void RegisterAllModules()
{
}

void RegisterAllInternalCalls()
{
    RegisterAdvertisingIdentifierBindings();
}
