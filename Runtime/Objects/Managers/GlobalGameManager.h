#pragma once

#include "Runtime/Objects/Managers/GameManager.h"

// Base of the project-wide managers loaded once from the global managers file.
class GlobalGameManager : public GameManager
{
public:
    static constexpr int32_t kClassID = 6;

    explicit GlobalGameManager(const MemoryLabel label) : GameManager(label) {}

    const char* GetName() const override { return GetClassName(); }
    int GetClassIDVirtual() const override { return kClassID; }
    // Only the root: the concrete managers add their fields.
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    static void RegisterClassInfo();
};
