#pragma once

#include "Runtime/Core/Modules/IIMGUI.h"

// The immediate-mode GUI module: one object per process (label EditorGui),
// published through SetIIMGUI between engine initialisation and clean-up.
class IMGUIModule final : public IIMGUI
{
public:
    ManagedClass* GetGUIStyleScriptingClass() override;

    // Module life-cycle callbacks: create publishes, then sets up the GUI
    // state; destroy tears the state down while still published.
    static void Create();
    static void Destroy();
};

// The GUI state's set-up and tear-down, installed by the GUI code.
struct IMGUIStateHooks
{
    void (*initialize)() = nullptr;
    void (*cleanup)() = nullptr;
};
void SetIMGUIStateHooks(const IMGUIStateHooks& hooks);
void InitializeIMGUI();
void CleanupIMGUI();

// Registers the module's create and destroy callbacks; the last entry of the
// generated module list.
void RegisterIMGUIModule();
