#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Runtime/Core/Modules/IIMGUI.h"

// The immediate-mode GUI module: one object per process (label EditorGui),
// published through SetIIMGUI between engine initialisation and clean-up.
class IMGUIModule final : public IIMGUI
{
public:
    bool DoOnGUI(int32_t displayIndex, ControlIDList& objectGUIState, bool layout, int32_t skinMode,
                 MonoBehaviour& behaviour) override;
    void AddGUIBehaviour(ListNode<MonoBehaviour>& node) override;
    void RemoveGUIBehaviour(ListNode<MonoBehaviour>& node) override;
    ManagedClass* GetGUIStyleScriptingClass() override;
    // The mask of the OnGUI target-display attribute; display 0 (mask 1)
    // without the attribute or when its look-up fails.
    int32_t GetTargetDisplayMask(ManagedClass* scriptClass) override;

    // Module life-cycle callbacks: create publishes, then sets up the GUI
    // state; destroy tears the state down while still published.
    static void Create();
    static void Destroy();
};

class DisplayGUIState;
struct IMGUIScriptingClasses;

// What the behaviours' OnGUI steps of one dispatcher pass share, read once
// per pass: the display's state, the pass's run of managed frames and, while
// the published module is the one Create made, the scripting classes its
// steps call (null otherwise) with whether BeginGUI and EndGUI are called
// straight through their functions.
struct OnGUIPassSteps
{
    int32_t displayIndex;
    DisplayGUIState* state;
    const IMGUIScriptingClasses* classes;
    ManagedCallFrameRun* frames;
    bool directBeginGUI;
    bool directEndGUI;
};
// The frames live for the pass: no native code between its steps reads them.
OnGUIPassSteps GetOnGUIPassSteps(int32_t displayIndex, ManagedCallFrameRun& frames);

// One behaviour's OnGUI in a dispatcher pass: MonoBehaviour::DoGUI with skin
// mode 0, without the hop through the module interface when the published
// module is the one Create made (another module gets the behaviour's call).
// With the classes given, the pass's run must be raised around its steps
// (OnGUIStepsRaised) and the step leaves it raised.
bool DoBehaviourOnGUI(MonoBehaviour& behaviour, bool layout, const OnGUIPassSteps& steps);

// Keeps the pass's run raised for a loop of direct steps (nothing while the
// classes are null): the native code between the steps reads no frames and
// calls no managed code.
class OnGUIStepsRaised
{
public:
    explicit OnGUIStepsRaised(const OnGUIPassSteps& steps) : m_Frames(steps.classes != nullptr ? steps.frames : nullptr)
    {
        if (m_Frames != nullptr)
            m_Frames->Raise();
    }
    ~OnGUIStepsRaised()
    {
        if (m_Frames != nullptr)
            m_Frames->Lower();
    }
    OnGUIStepsRaised(const OnGUIStepsRaised&) = delete;
    OnGUIStepsRaised& operator=(const OnGUIStepsRaised&) = delete;

private:
    ManagedCallFrameRun* const m_Frames;
};

// The GUI state's set-up and tear-down: InitializeIMGUI makes the OnGUI
// dispatcher, the eight display states and installs the two player-loop
// hooks, then runs the installed initialize hook; CleanupIMGUI runs the
// cleanup hook first, then takes all of it down.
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

// The immediate-mode GUI's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterIMGUIInternalCalls();
