#pragma once

#include "Runtime/Objects/Managers/GlobalGameManager.h"

// The project-settings manager of context slot 6, read at start-up with the
// other early managers. This class carries no fields yet: its stored form is
// the root alone, and what it names (built-in shaders, always-included
// shaders) is not read.
class GraphicsSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 30;

    explicit GraphicsSettings(const MemoryLabel label) : GlobalGameManager(label) {}

    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
};

// The manager in context slot 6, or null.
GraphicsSettings* GetGraphicsSettingsPtr();
