#pragma once

#include "Runtime/Objects/Managers/GameManager.h"

// Base of the managers that belong to a scene (context slots 23-26).
class LevelGameManager : public GameManager
{
public:
    static constexpr int32_t kClassID = 3;

    explicit LevelGameManager(const MemoryLabel label) : GameManager(label) {}

    const char* GetName() const override { return GetClassName(); }
    int GetClassIDVirtual() const override { return kClassID; }
    // Only the root: the concrete managers add their fields.
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    static void RegisterClassInfo();
};
