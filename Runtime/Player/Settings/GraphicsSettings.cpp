#include "Runtime/Player/Settings/GraphicsSettings.h"

#include "Runtime/Objects/Managers/ManagerContext.h"

void GraphicsSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "GraphicsSettings", sizeof(GraphicsSettings),
                          &ProduceObject<GraphicsSettings>, false);
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerPointerFromContext(kGraphicsSettings));
}
