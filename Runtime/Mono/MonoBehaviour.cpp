#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"

namespace
{
// Start is due at the very next fixed, dynamic or start-up pass.
constexpr int kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr float kDelayedStartTime = -10.0f;
// Engine objects stored in a file carry this bit of the flag word.
constexpr int kPostLoadAnimatedPropertiesMode = 16;

const char* NameOrNullMarker(const Deroz::GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->GetName() : "<null>";
}
} // namespace

MonoBehaviour::MonoBehaviour(const MemoryLabel label)
    : Behaviour(label), m_ScriptCache(nullptr), m_Methods(nullptr), m_UpdateNode(this), m_FixedUpdateNode(this),
      m_LateUpdateNode(this), m_DidAwake(false), m_DidStart(false), m_UseGUILayout(true), m_IsDestroying(false)
{
}

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script;
}

ScriptingClass MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int MonoBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : -1;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    return GetScriptBehaviourClassName(*this);
}

const char* MonoBehaviour::GetName() const
{
    if (const Deroz::GameObject* const gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Deroz::GameObject* const gameObject = GetGameObjectPtr())
    {
        gameObject->SetName(name);
        return;
    }
    m_Name.assign(name != nullptr ? name : "");
}

const char* MonoBehaviour::GameObjectNameForLog() const
{
    return NameOrNullMarker(GetGameObjectPtr());
}

ScriptingMethod MonoBehaviour::GetMethod(const int index) const
{
    if (m_Methods == nullptr || GetInstance() == nullptr)
        return ScriptingMethod{};
    return m_ScriptCache->GetMethod(index);
}

bool MonoBehaviour::IsGuardedAsset() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() &&
           !m_ScriptCache->IsSharedBetweenAnimators() && IsPersistent();
}

bool MonoBehaviour::InstanceAlive() const
{
    const ScriptingObject instance = GetInstance();
    return instance != nullptr && GetInstanceIDFromScriptingWrapper(instance) != 0 &&
           GetCachedScriptingObject() == instance;
}

bool MonoBehaviour::CallMethod(const ScriptingMethod method)
{
    const ScriptingObject instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = GetInstanceID();
    ScriptingException exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

ScriptingMethod MonoBehaviour::FindMethodByName(const char* name) const
{
    const ScriptingObject instance = GetInstance();
    if (instance == nullptr || name == nullptr)
        return ScriptingMethod{};
    return ScriptingFindMethod(ScriptingObjectGetClass(instance), name, -1);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    const ScriptingObject instance = GetInstance();
    if (instance == nullptr || name == nullptr)
        return false;
    const ScriptingMethod method = ScriptingFindMethod(ScriptingObjectGetClass(instance), name, 0);
    if (method.IsNull())
        return false;
    InvokeMethodOrCoroutineChecked(method, nullptr);
    return true;
}

ScriptingObject MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptingMethod method,
                                                              const ScriptingObject argument)
{
    const ScriptingObject instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return nullptr;
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    const char* const methodName = ScriptingMethodGetName(method);
    if (parameterCount > 1 || (parameterCount == 1 && argument == nullptr))
    {
        const std::string className = GetScriptClassName();
        if (parameterCount > 1)
            ErrorStringObject(FormatString("Failed to call function %s of class %s\n"
                                           "Calling function %s with 1 parameter but the function requires %d.",
                                           methodName, className.c_str(), methodName, parameterCount),
                              GetInstanceID());
        else
            ErrorStringObject(FormatString("Failed to call function %s of class %s\n"
                                           "Calling function %s with no parameters but the function requires %d.",
                                           methodName, className.c_str(), methodName, parameterCount),
                              GetInstanceID());
        return nullptr;
    }
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = GetInstanceID();
    if (parameterCount == 1)
        invocation.AddObject(argument);
    ScriptingException exception = nullptr;
    const ScriptingObject result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return nullptr;
    return result;
}

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    const ScriptingMethod awake = GetMethod(kScriptMessageAwake);
    if (!awake.IsNull() && !CallMethod(awake))
        SetEnabled(false);
}

void MonoBehaviour::CallStartIfNeeded()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    const ScriptingMethod main = GetMethod(kScriptMessageCoroutineMain);
    if (!main.IsNull())
        InvokeMethodOrCoroutineChecked(main, nullptr);
    if (!InstanceAlive())
        return;
    const ScriptingMethod start = GetMethod(kScriptMessageCoroutineStart);
    if (!start.IsNull())
        InvokeMethodOrCoroutineChecked(start, nullptr);
}

void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStartIfNeeded();
}

void MonoBehaviour::CallUpdateMessage(const int index)
{
    if (IsGuardedAsset() || GetInstance() == nullptr)
        return;
    CallStartIfNeeded();
    if (!InstanceAlive())
        return;
    const ScriptingMethod method = GetMethod(index);
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (!method.IsNull() && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CallMethod(method);
}

void MonoBehaviour::Update()
{
    CallUpdateMessage(kScriptMessageUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMessage(kScriptMessageFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMessage(kScriptMessageLateUpdate);
}

void MonoBehaviour::AddToUpdateLists()
{
    const int32_t key = GetScriptBehaviourExecutionOrder(*this);
    if (!GetMethod(kScriptMessageUpdate).IsNull())
        GetBehaviourManager().AddBehaviour(m_UpdateNode, key);
    if (!GetMethod(kScriptMessageFixedUpdate).IsNull())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, key);
    if (!GetMethod(kScriptMessageLateUpdate).IsNull())
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, key);
    if (!GetMethod(kScriptMessageOnGUI).IsNull())
        ConsolePrintf("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
}

void MonoBehaviour::UnlinkListNodes()
{
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || IsGuardedAsset())
        return;
    const bool hasStart =
        !GetMethod(kScriptMessageCoroutineStart).IsNull() || !GetMethod(kScriptMessageCoroutineMain).IsNull();
    if (hasStart && !m_DidStart)
    {
        if (DelayedCallManager* const delayed = GetDelayedCallManager())
            delayed->CallDelayed(&DelayedStartCall, GetInstanceID(), nullptr, nullptr, kDelayedStartMode,
                                 kDelayedStartTime, 0.0f);
    }
    AddToUpdateLists();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!InstanceAlive() || !GetEnabled())
            return;
    }
    const ScriptingMethod onEnable = GetMethod(kScriptMessageOnEnable);
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (!onEnable.IsNull() && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CallMethod(onEnable);
}

void MonoBehaviour::RemoveFromManager()
{
    UnlinkListNodes();
    if (IsGuardedAsset() || GetInstance() == nullptr)
        return;
    if (m_DidAwake)
    {
        CallMethod(GetMethod(kScriptMessageOnDisable));
        if (InstanceAlive())
            CallMethod(GetMethod(kScriptMessageOnDisableInternal));
    }
    if (InstanceAlive())
    {
        if (DelayedCallManager* const delayed = GetDelayedCallManager())
            delayed->CancelCallDelayed(GetInstanceID(), &DelayedStartCall, nullptr, nullptr);
    }
}

void MonoBehaviour::Deactivate(const int reason)
{
    Behaviour::Deactivate(reason);
}

void MonoBehaviour::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringObject(
            "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
            GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    if (GetScriptKind() == kScriptKindScriptableObject)
    {
        CallMethod(GetMethod(kScriptMessageOnDisable));
        if (InstanceAlive())
            CallMethod(GetMethod(kScriptMessageOnDisableInternal));
    }
    if (InstanceAlive())
        CallMethod(GetMethod(kScriptMessageOnDestroy));
}

void MonoBehaviour::ReleaseScriptCache()
{
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::PrepareForDelete()
{
    Behaviour::PrepareForDelete();
    UnlinkListNodes();
    ReleaseScriptCache();
}

void MonoBehaviour::PostLoadSetup(const int mode)
{
    if (Deroz::GameObject* const gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();
    if (GetInstance() == nullptr)
    {
        Behaviour::PostLoadSetup(mode);
        return;
    }
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    const bool guarded = IsGuardedAsset();
    if ((mode & kPostLoadAnimatedPropertiesMode) != 0 && active && !guarded)
        CallMethod(GetMethod(kScriptMessageOnDidApplyAnimationProperties));
    if (!guarded && GetEnabled() && active)
    {
        Behaviour::PostLoadSetup(mode);
        return;
    }
    const bool awakeNow = !guarded && !m_DidAwake && active;
    const bool stateMachineShared = m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() &&
                                    (m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent());
    const bool enableNow = !m_DidAwake && (GetScriptKind() == kScriptKindScriptableObject || stateMachineShared);
    if (awakeNow || enableNow)
    {
        CallAwake();
        if (!InstanceAlive())
            return;
        if (enableNow)
        {
            CallMethod(GetMethod(kScriptMessageOnEnable));
            if (!InstanceAlive())
                return;
        }
    }
    Behaviour::PostLoadSetup(mode);
}

void MonoBehaviour::SetScript(const int32_t scriptInstanceID)
{
    if (scriptInstanceID == m_Script.GetInstanceID() && m_ScriptCache != nullptr)
    {
        if (GetClass() == nullptr)
            WarningStringObject(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                             GameObjectNameForLog()),
                                GetInstanceID());
        return;
    }
    m_Script.SetInstanceID(scriptInstanceID);
    MonoScript* const script = m_Script;
    RebuildInstance(script, script != nullptr ? script->GetClass() : nullptr, nullptr);
}

void MonoBehaviour::SetScriptingClass(const ScriptingClass klass, const ScriptingObject existing)
{
    if (klass == nullptr)
    {
        WarningStringObject(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                         GameObjectNameForLog()),
                            GetInstanceID());
        return;
    }
    ScriptingManager* const manager = GetScriptingManager();
    MonoScript* const script = manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
    if (script != nullptr)
    {
        const std::string name = script->GetFullClassName();
        if (script->GetScriptKind() != kScriptKindBehaviour && script->GetScriptKind() != kScriptKindScriptableObject)
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                             "ScriptableObject.",
                             name.c_str()),
                GetInstanceID());
        else if (script->GetClass() == nullptr)
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. All script needs to successfully compile "
                             "first!",
                             name.c_str()),
                GetInstanceID());
        else if (existing == nullptr)
        {
            SetScript(script->GetInstanceID());
            return;
        }
        else
        {
            m_Script.SetInstanceID(script->GetInstanceID());
            RebuildInstance(script, klass, existing);
            return;
        }
    }
    RebuildInstance(nullptr, klass, existing);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    if (source.GetScript() != nullptr)
        SetScript(source.GetScriptInstanceID());
    else
        SetScriptingClass(source.GetClass(), nullptr);
}

void MonoBehaviour::RebuildInstance(MonoScript* script, const ScriptingClass klass, const ScriptingObject existing)
{
    const bool wasListed = IsAddedToManager();
    if (wasListed)
        RemoveFromManager();

    SetCachedScriptingObject(nullptr);
    ReleaseScriptCache();

    MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    if (cache != nullptr)
        cache->Retain();
    else if (klass != nullptr || script != nullptr)
        cache = MonoScriptCache::GetOrCreate(klass, this);
    m_ScriptCache = cache;
    if (cache == nullptr)
        return;

    const int kind = cache->GetScriptKind();
    if (kind != kScriptKindBehaviour && kind != kScriptKindScriptableObject)
    {
        const std::string name = GetScriptClassName();
        WarningStringObject(MonoScriptCache::GetStatusMessage(kind, name.c_str()), GetInstanceID());
        return;
    }
    m_Methods = cache->GetMethods();

    if (existing != nullptr)
        BindScriptingWrapper(existing, this);
    else if (const ScriptingObject instance = ScriptingObjectNew(cache->GetClass()))
    {
        BindScriptingWrapper(instance, this);
        ScriptingException exception = nullptr;
        ScriptingObjectRunDefaultConstructorChecked(instance, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, GetInstanceID(), std::string());
    }
    else
    {
        const std::string name = GetScriptClassName();
        WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!", name.c_str()),
                            GetInstanceID());
    }

    if (wasListed)
        AddToManager();
}

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (transfer.IsWritingBack())
            SetScript(m_Script.GetInstanceID());
    }
    else if (transfer.IsReading())
    {
        const int32_t read = m_Script.GetInstanceID();
        m_Script.SetInstanceID(0);
        SetScript(read);
    }
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer> ||
                  std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                  std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                  std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        if (GetInstance() != nullptr)
            TransferScriptFields(transfer, GetInstance(), GetClass(), m_ScriptCache);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(MonoBehaviour, "MonoBehaviour", 1)

namespace
{
int32_t MonoBehaviourScriptOf(const Object& object)
{
    return static_cast<const MonoBehaviour&>(object).GetScriptInstanceID();
}

MonoScriptCache* MonoBehaviourCacheOf(const Object& object)
{
    return static_cast<const MonoBehaviour&>(object).GetScriptCache();
}

void MonoBehaviourSetScript(Object& object, const int32_t scriptInstanceID, Object*)
{
    static_cast<MonoBehaviour&>(object).SetScript(scriptInstanceID);
}

void MonoBehaviourSetClass(Object& object, const ScriptingClass klass, const ScriptingObject existing)
{
    static_cast<MonoBehaviour&>(object).SetScriptingClass(klass, existing);
}

bool MonoBehaviourCallByName(Object& object, const char* name)
{
    return static_cast<MonoBehaviour&>(object).CallMethodByName(name);
}
} // namespace

void MonoBehaviour::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(MonoBehaviour),
                          &ProduceObject<MonoBehaviour>, false);
}

void MonoBehaviour::InitializeClass()
{
    ScriptBehaviourHooks hooks{};
    hooks.getScriptInstanceID = &MonoBehaviourScriptOf;
    hooks.getScriptCache = &MonoBehaviourCacheOf;
    hooks.setScript = &MonoBehaviourSetScript;
    hooks.setScriptingClass = &MonoBehaviourSetClass;
    hooks.callMethodByName = &MonoBehaviourCallByName;
    SetScriptBehaviourHooks(hooks);
}

void MonoBehaviour::CleanupClass()
{
    SetScriptBehaviourHooks(ScriptBehaviourHooks{});
}
