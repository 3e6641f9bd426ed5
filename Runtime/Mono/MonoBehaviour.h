#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class AudioCustomFilter;
struct ControlIDList;
class MonoScript;
class MonoScriptCache;
namespace AudioKit
{
class DSP;
}
struct MessageArgument;
class MonoBehaviour;
namespace Deroz
{
class Component;
}

// Image filters: a script with "OnRenderImage" draws the image of the camera
// (class 20) on its game object. The camera side installs the registration;
// unset, no filter is registered.
struct ScriptImageFilterHooks
{
    void (*add)(Deroz::Component& camera, MonoBehaviour& behaviour, bool transformsToLDR, bool opaque);
    void (*remove)(Deroz::Component& camera, MonoBehaviour& behaviour);
};
void SetScriptImageFilterHooks(const ScriptImageFilterHooks& hooks);

// OnRenderObject: a script with the message lists its render-object node
// (owner: the behaviour) with the cameras through this hook, which the
// cameras install; unset, the node stays unlisted.
using ScriptRenderObjectHook = void (*)(ListNode<Behaviour>& node);
void SetScriptRenderObjectHook(ScriptRenderObjectHook hook);

// The component that carries a script (class 114): a behaviour whose
// messages come from an instance of a managed class. The engine object owns
// the instance (its scripting object), holds a reference to the class's script
// cache and reads the cache's message-method table. Awake and OnEnable run
// when it joins its managers, Start in the next delayed-call pass or before
// its first per-frame message, whichever comes first. Main thread only.
class MonoBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 114;

    explicit MonoBehaviour(MemoryLabel label);
    ~MonoBehaviour() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    // Only outside play would it call the script's Reset: nothing here.
    void ResetToDefaults() override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    int GetClassIDVirtual() const override { return kClassID; }
    bool IsScriptBacked() const override { return true; }
    DECLARE_OBJECT_TRANSFERS;
    void WillDestroyComponent() override;
    // A new (or no) instance: the passes go back to the checked call.
    void SetCachedScriptingObject(void* wrapper) override;
    // Stops the coroutines, then leaves the managers (OnDisable).
    void Deactivate(int reason) override;
    void Update() override;
    uint32_t GetSupportedMessages() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Sets m_Script and rebuilds the instance from the script's class.
    void SetScript(int32_t scriptInstanceID);
    // Sets the behaviour up from a class alone, around an existing managed
    // object or (null) a new instance.
    void SetScriptingClass(ScriptingClass klass, ScriptingObject existing);
    // Clones take the script of their source.
    void CopyScriptFrom(const MonoBehaviour& source);

    int32_t GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    MonoScript* GetScript() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingObject GetInstance() const { return static_cast<ScriptingObject>(GetCachedScriptingObject()); }
    // The cache's class; null without a cache.
    ScriptingClass GetClass() const;
    // The cache's kind; -1 without a cache.
    int GetScriptKind() const;
    // "Namespace.Class" of the script asset, else of the cache's class; else empty.
    EngineString GetScriptClassName() const;
    // The script asset's class name, else the cache class's name; else empty.
    EngineString GetScriptNameForLog() const;
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool DidAwake() const { return m_DidAwake; }
    bool IsDestroying() const { return m_IsDestroying; }
    // Before the unused-asset collector unloads a scriptable object: its
    // OnDisable calls. False only when the instance's engine object is gone
    // afterwards.
    bool WillUnloadScriptableObject();
    // Calls visit with each running coroutine's enumerator (the liveness walk).
    void VisitCoroutineEnumerators(void (*visit)(ScriptingObject enumerator, void* userData), void* userData) const;
    bool DidStart() const { return m_DidStart; }

    // The table entry of a message; null without an instance or method.
    ScriptingMethod GetMethod(int index) const;
    // GetMethod of a message below kScriptMessageFixedCount, inline: a built
    // table always holds the fixed entries.
    ScriptingMethod GetFixedMethod(const int index) const
    {
        return m_Methods != nullptr && GetInstance() != nullptr ? m_Methods[index] : ScriptingMethod{};
    }
    // GetFixedMethod for a caller that holds the live instance.
    ScriptingMethod GetFixedMethodOfLive(const int index) const
    {
        return m_Methods != nullptr ? m_Methods[index] : ScriptingMethod{};
    }
    // Calls a parameterless method on the instance, logging an exception
    // against it; true when none was raised.
    bool CallMethod(ScriptingMethod method);
    // The parameterless instance method of that name in the script class or
    // a base, called (as a coroutine when it returns one); true when found.
    bool CallMethodByName(const char* name);
    // The first instance method of that name, any parameter count, in the
    // script class or its bases; null without an instance.
    ScriptingMethod FindMethodByName(const char* name) const;
    // Calls the method with the argument converted to its parameter (null:
    // none), starting a coroutine when it returns an enumerator; the
    // coroutine when one started and is still running, else null.
    Coroutine* InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject argument);
    // The call with its argument checks and conversion; a refused call or an
    // exception (stored in *exception, logged) gives null.
    ScriptingObject InvokeMethodWithArgument(ScriptingMethod method, ScriptingObject argument,
                                             ScriptingException* exception);

    // Coroutines. Each returns the coroutine while it runs, null when it
    // ended in its first step or could not start.
    Coroutine* CreateCoroutine(ScriptingObject enumerator, ScriptingMethod method);
    // A coroutine over the result when the method returns an enumerator.
    Coroutine* StartCoroutineIfEnumerator(ScriptingMethod method, ScriptingObject result);
    // StartCoroutine(IEnumerator): the managed Coroutine handle or null.
    ScriptingObject StartCoroutineManaged(ScriptingObject enumerator);
    // The same start for a caller that drops the handle: no managed
    // Coroutine is made, so the record goes as soon as the routine ends.
    void StartCoroutineWithoutHandle(ScriptingObject enumerator);
    Coroutine* StartCoroutineByName(const char* methodName, ScriptingObject argument);
    ScriptingObject StartCoroutineByNameManaged(const char* methodName, ScriptingObject argument);
    void StopCoroutineByName(const char* methodName);
    void StopCoroutineByEnumerator(ScriptingObject enumerator);
    void StopCoroutine(Coroutine* coroutine);
    void StopAllCoroutines();
    bool HasCoroutines() const { return !m_ActiveCoroutines.IsEmptyRoot(); }

    // Engine messages sent to the game object, forwarded to the script's
    // method of the message (table entry from kScriptMessageFirstEngineMessage).
    void HandleNotifyMessage(int32_t messageID, const MessageArgument& argument);
    bool CanHandleNotifyMessage(int32_t messageID) const;

    // Script audio filters (scripts with "OnAudioFilterRead"): the filter is
    // made through the audio module when first asked for, only while the
    // game object is active in the hierarchy. Null without one.
    AudioKit::DSP* GetOrCreateAudioCustomFilterDSP();
    AudioKit::DSP* GetAudioCustomFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // A camera's image filter: Start when pending, then OnRenderImage with the
    // wrappers of the two render textures (either may be null).
    void RenderImageFilter(Object* source, Object* destination);
    // A camera's call after its scene: Start when pending, then OnRenderObject
    // while the game object is active.
    void CallOnRenderObject();

    // The GUI module's call of the script's OnGUI for the current event of
    // the display: true when the event was used. False without OnGUI, an
    // instance or the module.
    bool DoGUI(bool layout, int32_t skinMode, int32_t displayIndex);
    // The control identifiers of the script's OnGUI calls, made on first use.
    ControlIDList& GetObjectGUIState()
    {
        return m_ObjectGUIState != nullptr ? *m_ObjectGUIState : CreateObjectGUIState();
    }
    // Bit d: the OnGUI receives the events of display d.
    int32_t GetTargetDisplayMask() const { return m_TargetDisplayMask; }
    ListNode<MonoBehaviour>& GetGUINode() { return m_GUINode; }

    // Runs Main and Start once; true when they ran now.
    bool CallStartIfNeeded();
    // The delayed-call callback that runs Start.
    static void DelayedStartCall(Object* object, void* userData);

    static void RegisterClassInfo();
    // Installs the scripting glue's hooks for script components.
    static void InitializeClass();
    static void CleanupClass();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    [[gnu::noinline]] ControlIDList& CreateObjectGUIState();
    // Starts the routine when the game object is active in the hierarchy;
    // otherwise logs the inactive object's error. The record or null.
    Coroutine* StartCoroutineOnActiveObject(ScriptingObject enumerator);
    // Guarded assets (unshared state-machine behaviours stored as assets)
    // receive no messages.
    bool IsGuardedAsset() const;
    // True while the instance's engine object still lives.
    bool InstanceAlive() const;
    // After a script call: a call may destroy the behaviour at once
    // (DestroyImmediate), so only the object table, asked for the instance ID
    // noted before the call, can tell without touching freed memory.
    static bool SurvivedScriptCall(const MonoBehaviour* behaviour, int32_t instanceID);
    void CallAwake();
    // The slot is the one of the pass that asks (the index's manager).
    void CallUpdateMessage(int index, BehaviourUpdateSlot& slot);
    void AddToUpdateLists();
    void UnlinkListNodes();
    // Through the GUI module, which keeps its pass safe from the change.
    void RemoveFromGUIList();
    void ReleaseScriptCache();
    // Rebuilds the instance from a script (may be null) or a class.
    void RebuildInstance(MonoScript* script, ScriptingClass klass, ScriptingObject existing);
    const char* GameObjectNameForLog() const;
    // Joining or leaving its managers switches the filter unit on or off.
    void SetAudioFilterBypass(bool bypass);
    // The camera on the game object when the script has OnRenderImage.
    Deroz::Component* GetImageFilterCamera() const;

    PPtr<MonoScript> m_Script;
    EngineString m_Name;
    // What every per-frame call reads (cache, table, flags, update node) is
    // kept together, next to the object header.
    MonoScriptCache* m_ScriptCache;
    const ScriptingMethod* m_Methods;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    // A delayed Start call may be waiting: only then does a removal from the
    // managers look for it among the delayed calls.
    bool m_StartCallScheduled;
    BehaviourUpdateSlot m_UpdateNode;
    BehaviourUpdateSlot m_FixedUpdateNode;
    BehaviourUpdateSlot m_LateUpdateNode;
    CoroutineListNode m_ActiveCoroutines;
    AudioCustomFilter* m_AudioCustomFilter;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<Behaviour> m_RenderObjectNode;
    int32_t m_TargetDisplayMask;
    ControlIDList* m_ObjectGUIState;
};
