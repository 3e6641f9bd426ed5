#include "Runtime/IMGUI/IMGUIModule.h"

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/OnGUIDispatcher.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
constexpr size_t kIMGUIModuleAlignment = 16;
IMGUIStateHooks gIMGUIStateHooks;

void IMGUIModuleNothing()
{
}

void ProcessQueuedGUIEvents()
{
    if (OnGUIDispatcher* const dispatcher = GetOnGUIDispatcher())
        dispatcher->ProcessQueuedEvents();
}

void RepaintGUIDisplay(const int displayIndex)
{
    if (OnGUIDispatcher* const dispatcher = GetOnGUIDispatcher())
        dispatcher->RepaintDisplay(displayIndex);
}

// A static managed method with the arguments already added; no call when the
// method is missing. Exceptions are logged against the behaviour.
void InvokeGUIMethod(ScriptingInvocation& invocation, const int32_t instanceID)
{
    invocation.contextInstanceID = instanceID;
    invocation.InvokeChecked();
}
} // namespace

namespace
{
// The module Create published; null before and after it.
IMGUIModule* gCreatedModule = nullptr;

// The step's rare paths, out of line so that the step's frame stays small:
// BeginGUI and EndGUI through an invocation (no direct call bound), and an
// OnGUI that raised.
[[gnu::noinline, gnu::cold]] void InvokeBeginGUI(const IMGUIScriptingClasses& classes, const int32_t skinMode,
                                                 const int32_t instanceID, const bool layout)
{
    ScriptingInvocation begin(classes.guiUtilityBeginGUI);
    begin.AddInt(skinMode);
    begin.AddInt(instanceID);
    begin.AddInt(layout ? 1 : 0);
    InvokeGUIMethod(begin, instanceID);
}

[[gnu::noinline, gnu::cold]] void InvokeEndGUI(const IMGUIScriptingClasses& classes, const int32_t instanceID,
                                               const bool layout)
{
    ScriptingInvocation end(classes.guiUtilityEndGUI);
    end.AddInt(layout ? 1 : 0);
    InvokeGUIMethod(end, instanceID);
}

[[gnu::noinline, gnu::cold]] bool EndOnGUIFromException(const IMGUIScriptingClasses& classes, DisplayGUIState& state,
                                                        const ScriptingException exception, const int32_t instanceID)
{
    bool handled = false;
    if (!classes.guiUtilityEndGUIFromException.IsNull())
    {
        ScriptingInvocation fromException(classes.guiUtilityEndGUIFromException);
        fromException.AddObject(exception);
        fromException.contextInstanceID = instanceID;
        ScriptingException handlerException = nullptr;
        handled = fromException.InvokeReturningBool(&handlerException);
    }
    // The failed OnGUI's pushes are dropped without the balance check.
    state.clip.Clear();
    state.EndOnGUI();
    if (!handled)
    {
        LogScriptingException(exception, instanceID, {});
        return false;
    }
    return state.GetCurrentEvent().type == InputEvent::kUsed;
}

void* gOnGUINoArguments[1] = {};

// OnGUI itself, a method without parameters on a live instance as a call of
// the raised run; any other method through the general invocation (the run
// lowered), which refuses what it cannot call.
[[gnu::noinline, gnu::cold]] ScriptingException InvokeOnGUIGeneral(ManagedCallFrameRun& frames,
                                                                   const ScriptingMethod onGUI,
                                                                   const ScriptingObject instance,
                                                                   const int32_t instanceID)
{
    frames.Lower();
    ScriptingInvocationNoArgs call(onGUI);
    call.target = instance;
    call.contextInstanceID = instanceID;
    call.logException = false;
    ScriptingException exception = nullptr;
    call.Invoke(&exception);
    frames.Raise();
    return exception;
}

[[gnu::always_inline]] inline ScriptingException InvokeOnGUI(ManagedCallFrameRun& frames, const ScriptingMethod onGUI,
                                                             const ScriptingObject instance, const int32_t instanceID)
{
    const ManagedMethod* const resolved = onGUI.method;
    if (resolved == nullptr || !resolved->parameters.empty()) [[unlikely]]
        return InvokeOnGUIGeneral(frames, onGUI, instance, instanceID);
    return ManagedMethodInvokeResolvedRaised(frames, resolved, instance, gOnGUINoArguments);
}

// DoOnGUI's body, inline in the interface call and in a pass's direct step:
// the clip stack and the GUI state begun, BeginGUI, OnGUI, EndGUI, both ended.
// The three calls share one raised frame of the run, lowered for every other
// call and for logging; with kPassRaised the run comes raised and is left so
// (a pass's loop raises it once for all its steps). A null list is the
// behaviour's own, taken once the call is known to run.
template <bool kPassRaised>
[[gnu::always_inline]] inline bool RunOnGUI(DisplayGUIState* const state, const IMGUIScriptingClasses& classes,
                                            ManagedCallFrameRun& frames, const bool directBeginGUI,
                                            const bool directEndGUI, ControlIDList* objectGUIState, const bool layout,
                                            const int32_t skinMode, MonoBehaviour& behaviour)
{
    const ScriptingObject instance = behaviour.GetInstance();
    if (instance == nullptr || state == nullptr)
        return false;
    static_assert(kScriptMessageOnGUI < kScriptMessageFixedCount);
    const ScriptingMethod onGUI = behaviour.GetFixedMethodOfLive(kScriptMessageOnGUI);
    if (onGUI.IsNull())
        return false;
    if (objectGUIState == nullptr)
        objectGUIState = &behaviour.GetObjectGUIState();
    const int32_t instanceID = behaviour.GetInstanceID();
    const int32_t layoutFlag = layout ? 1 : 0;

    state->BeginBehaviourOnGUI(*objectGUIState);
    if (!kPassRaised)
        frames.Raise();

    if (directBeginGUI)
        classes.guiUtilityBeginGUICall.InvokeRaised(frames, instanceID, skinMode, instanceID, layoutFlag);
    else if (!classes.guiUtilityBeginGUI.IsNull())
    {
        frames.Lower();
        InvokeBeginGUI(classes, skinMode, instanceID, layout);
        frames.Raise();
    }

    const ScriptingException exception = InvokeOnGUI(frames, onGUI, instance, instanceID);
    if (exception != nullptr)
    {
        frames.Lower();
        const bool used = EndOnGUIFromException(classes, *state, exception, instanceID);
        if (kPassRaised)
            frames.Raise();
        return used;
    }

    // An exception out of EndGUI is logged by the invocation; the GUI depth
    // and the clip stack end all the same.
    if (directEndGUI)
        classes.guiUtilityEndGUICall.InvokeRaised(frames, instanceID, layoutFlag);
    else if (!classes.guiUtilityEndGUI.IsNull())
    {
        frames.Lower();
        InvokeEndGUI(classes, instanceID, layout);
        frames.Raise();
    }
    if (!kPassRaised)
        frames.Lower();
    return state->EndBehaviourOnGUI();
}
} // namespace

bool IMGUIModule::DoOnGUI(const int32_t displayIndex, ControlIDList& objectGUIState, const bool layout,
                          const int32_t skinMode, MonoBehaviour& behaviour)
{
    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    ManagedCallFrameRun frames;
    return RunOnGUI<false>(GetGUIState(displayIndex), classes, frames, classes.guiUtilityBeginGUICall.IsDirect(),
                           classes.guiUtilityEndGUICall.IsDirect(), &objectGUIState, layout, skinMode, behaviour);
}

OnGUIPassSteps GetOnGUIPassSteps(const int32_t displayIndex, ManagedCallFrameRun& frames)
{
    IIMGUI* const imgui = GetIIMGUI();
    const bool direct = imgui != nullptr && imgui == gCreatedModule;
    const IMGUIScriptingClasses* const classes = direct ? &GetIMGUIScriptingClasses() : nullptr;
    return OnGUIPassSteps{displayIndex,
                          GetGUIState(displayIndex),
                          classes,
                          &frames,
                          classes != nullptr && classes->guiUtilityBeginGUICall.IsDirect(),
                          classes != nullptr && classes->guiUtilityEndGUICall.IsDirect()};
}

bool DoBehaviourOnGUI(MonoBehaviour& behaviour, const bool layout, const OnGUIPassSteps& steps)
{
    if (steps.classes == nullptr)
        return behaviour.DoGUI(layout, 0, steps.displayIndex);
    // MonoBehaviour::DoGUI's own test comes first in the module's call.
    return RunOnGUI<true>(steps.state, *steps.classes, *steps.frames, steps.directBeginGUI, steps.directEndGUI, nullptr,
                          layout, 0, behaviour);
}

void IMGUIModule::AddGUIBehaviour(ListNode<MonoBehaviour>& node)
{
    if (OnGUIDispatcher* const dispatcher = GetOnGUIDispatcher())
        dispatcher->AddGUIBehaviour(node);
}

void IMGUIModule::RemoveGUIBehaviour(ListNode<MonoBehaviour>& node)
{
    if (OnGUIDispatcher* const dispatcher = GetOnGUIDispatcher())
        dispatcher->RemoveGUIBehaviour(node);
    else
        node.RemoveFromList();
}

ManagedClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    return GetIMGUIScriptingClasses().guiStyle;
}

int32_t IMGUIModule::GetTargetDisplayMask(ManagedClass* const scriptClass)
{
    const ScriptingMethod lookup = GetIMGUIScriptingClasses().guiTargetAttributeGetGUITargetAttrValue;
    if (scriptClass == nullptr || lookup.IsNull())
        return 1;
    ScriptingInvocation invocation(lookup);
    invocation.AddObject(reinterpret_cast<ScriptingObject>(ScriptingClassGetSystemType(scriptClass)));
    invocation.AddString("OnGUI");
    invocation.logException = false;
    ScriptingException exception = nullptr;
    const int32_t mask = invocation.InvokeReturningInt(&exception);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

void SetIMGUIStateHooks(const IMGUIStateHooks& hooks)
{
    gIMGUIStateHooks = hooks;
}

void InitializeIMGUI()
{
    CreateOnGUIDispatcher();
    CreateGUIStates();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.guiEventProcessing = &ProcessQueuedGUIEvents;
    hooks.guiRenderDisplay = &RepaintGUIDisplay;
    if (gIMGUIStateHooks.initialize != nullptr)
        gIMGUIStateHooks.initialize();
}

void CleanupIMGUI()
{
    if (gIMGUIStateHooks.cleanup != nullptr)
        gIMGUIStateHooks.cleanup();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.guiEventProcessing == &ProcessQueuedGUIEvents)
        hooks.guiEventProcessing = nullptr;
    if (hooks.guiRenderDisplay == &RepaintGUIDisplay)
        hooks.guiRenderDisplay = nullptr;
    DestroyGUIStates();
    DestroyOnGUIDispatcher();
    ReleaseManagedEventRecords();
    ReleaseManagedStyleRecords();
}

void IMGUIModule::Create()
{
    if (GetIIMGUI() != nullptr)
        return;
    void* memory = NewWithLabel(sizeof(IMGUIModule), MemoryLabel::EditorGui, kIMGUIModuleAlignment, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    gCreatedModule = ::new (memory) IMGUIModule();
    SetIIMGUI(gCreatedModule);
    InitializeIMGUI();
}

void IMGUIModule::Destroy()
{
    IIMGUI* module = GetIIMGUI();
    if (module == nullptr)
        return;
    CleanupIMGUI();
    IMGUIModule* object = static_cast<IMGUIModule*>(GetIIMGUI());
    if (object == gCreatedModule)
        gCreatedModule = nullptr;
    object->~IMGUIModule();
    DeleteWithLabel(static_cast<void*>(object), MemoryLabel::EditorGui);
    SetIIMGUI(nullptr);
}

void RegisterIMGUIModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.postInitialize.Register(&IMGUIModuleNothing);
    callbacks.initialize.Register(&IMGUIModule::Create);
    callbacks.cleanup.Register(&IMGUIModule::Destroy);
}

void RegisterIMGUIInternalCalls()
{
    RegisterEventBindings();
    RegisterGUIBindings();
    RegisterGUIClipBindings();
}
