/*
 * Gives the manager base classes their shared behaviour: class registration, a type tree holding
 * just a root node, and removal from the manager context before deletion. The level and global
 * classes pass their own type names to the root helpers of GameManager. Registration works from
 * the base down, with each class first registering its parent if that is missing.
 */
#include "Runtime/Objects/Managers/GameManager.h"

#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

void GameManager::PrepareForDelete()
{
    // Without this the context would keep a pointer to a deleted object. A manager that is in no
    // slot changes nothing.
    ClearManagerFromContext(this);
}

void GameManager::TransferRootTypeTreeBuild(TypeTreeBuildTransfer& transfer, const char* typeName) const
{
    transfer.BeginTransfer(CommonString::kBase, typeName, this, kNoTransferMetaFlags);
    transfer.EndTransfer();
}

void GameManager::TransferRootTypeTreeRead(TypeTreeReadTransfer& transfer, const char* typeName) const
{
    ConversionFunction converter = nullptr;
    // EndTransfer closes only a node that BeginTransfer opened, so an absent root must skip it.
    if (transfer.BeginTransfer(CommonString::kBase, typeName, &converter, false) != TypeTreeReadTransfer::kFieldAbsent)
        transfer.EndTransfer();
}

void LevelGameManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    TransferRootTypeTreeBuild(transfer, "LevelGameManager");
}

void LevelGameManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    TransferRootTypeTreeRead(transfer, "LevelGameManager");
}

void GlobalGameManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    TransferRootTypeTreeBuild(transfer, "GlobalGameManager");
}

void GlobalGameManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    TransferRootTypeTreeRead(transfer, "GlobalGameManager");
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
    // LevelGameManager makes the same check, so whichever of the two registers first brings in
    // GameManager and the other finds it there.
    if (Object::FindClassInfo(GameManager::kClassID) == nullptr)
        GameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GameManager::kClassID, "GlobalGameManager", sizeof(GlobalGameManager), nullptr,
                          true);
}
