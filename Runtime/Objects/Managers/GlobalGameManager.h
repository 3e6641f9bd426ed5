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

    static void RegisterClassInfo();
};
