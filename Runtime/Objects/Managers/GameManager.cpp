#include "Runtime/Objects/Managers/GameManager.h"

#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

void GameManager::PrepareForDelete()
{
    ManagerContext& context = GetManagerContext();
    for (int index = 0; index < ManagerContext::kManagerCount; ++index)
    {
        if (context.managers[index] == this)
            context.managers[index] = nullptr;
    }
}

void GameManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(Object::kClassID) == nullptr)
        Object::RegisterClassInfo();
    Object::RegisterClass(kClassID, Object::kClassID, "GameManager", sizeof(GameManager), nullptr, true);
}

void LevelGameManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GameManager::kClassID) == nullptr)
        GameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GameManager::kClassID, "LevelGameManager", sizeof(LevelGameManager), nullptr, true);
}

void GlobalGameManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GameManager::kClassID) == nullptr)
        GameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GameManager::kClassID, "GlobalGameManager", sizeof(GlobalGameManager), nullptr,
                          true);
}
