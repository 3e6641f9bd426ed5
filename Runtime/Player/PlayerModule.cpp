#include "Runtime/Player/PlayerModule.h"

#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Time/TimeManager.h"

void RegisterPlayerClasses(ClassRegistrationList& list)
{
    list.Add(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo);
    list.Add(TimeManager::kClassID, &TimeManager::RegisterClassInfo);
    list.Add(InputManager::kClassID, &InputManager::RegisterClassInfo, &InputManager::InitializeClass, nullptr,
             &InputManager::CleanupClass);
    list.Add(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo);
    list.Add(PlayerSettings::kClassID, &PlayerSettings::RegisterClassInfo, &PlayerSettings::InitializeClass,
             &PlayerSettings::PostInitializeClass);
    list.Add(BuildSettings::kClassID, &BuildSettings::RegisterClassInfo);
    list.Add(ResourceManager::kClassID, &ResourceManager::RegisterClassInfo);
    list.Add(RuntimeInitializeOnLoadManager::kClassID, &RuntimeInitializeOnLoadManager::RegisterClassInfo,
             &RuntimeInitializeOnLoadManager::InitializeClass, nullptr, &RuntimeInitializeOnLoadManager::CleanupClass);
}
