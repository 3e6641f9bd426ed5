/*
 * Connects a native behaviour to its managed script instance: it builds the instance from a script
 * or class, calls the script's messages and runs its coroutines. RebuildInstance sets the script
 * cache, method table and instance that the rest reads; AddToManager then enters the behaviour in
 * the passes whose messages the script has. A script call may destroy or rebuild the behaviour, so
 * code that continues after one usually takes the instance ID first and checks it with
 * SurvivedScriptCall. Coroutines hang on a circular list in the behaviour and are stopped at
 * deactivation and before deletion.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>
#include <iterator>

#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
// Start is due at the very next fixed, dynamic or start-up pass.
constexpr int kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr float kDelayedStartTime = -10.0f;
// Engine objects stored in a file carry this bit of the flag word.
constexpr int kPostLoadAnimatedPropertiesMode = 16;

// Log texts format the name with %s, which must not receive a null pointer.
const char* NameOrNullMarker(const Deroz::GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->GetName() : "<null>";
}

// Out of the per-frame call's way: its frame need not hold the prefix string.
[[gnu::noinline, gnu::cold]] void LogBehaviourException(const ScriptingException exception, const int instanceID)
{
    LogScriptingException(exception, instanceID, {});
}

// Adapts the untyped exception pointer of the logger hook that RegisterClassInfo installs, so that
// exceptions reported through the hook are logged like those caught here.
void LogManagerScriptException(void* const exception, const int32_t instanceID)
{
    LogBehaviourException(static_cast<ScriptingException>(exception), instanceID);
}

// The camera class, matched exactly: image filters belong to cameras only.
constexpr int32_t kCameraClassID = 20;

// Empty until set: AddToManager and RemoveFromManager test the entry they need before they call
// it.
ScriptImageFilterHooks gImageFilterHooks{};
ScriptRenderObjectHook gRenderObjectHook = nullptr;

// A null attribute class counts as an absent attribute and does not reach the look-up.
bool MethodHasAttribute(const ScriptingMethod method, ScriptingClass attributeClass)
{
    return attributeClass != nullptr && ScriptingMethodHasAttribute(method, attributeClass);
}
} // namespace

void SetScriptImageFilterHooks(const ScriptImageFilterHooks& hooks)
{
    gImageFilterHooks = hooks;
}

// A behaviour listed before the hook is set is not handed over later: AddToUpdateLists tests the
// hook at the moment it adds the behaviour.
void SetScriptRenderObjectHook(const ScriptRenderObjectHook hook)
{
    gRenderObjectHook = hook;
}

// The list nodes keep a pointer back to this object and neighbours point at the nodes, so a
// behaviour has to stay at its address for its whole life.
MonoBehaviour::MonoBehaviour(const MemoryLabel label)
    : Behaviour(label), m_ScriptCache(nullptr), m_Methods(nullptr), m_DidAwake(false), m_DidStart(false),
      m_UseGUILayout(true), m_IsDestroying(false), m_StartCallScheduled(false), m_UpdateNode(this),
      m_FixedUpdateNode(this), m_LateUpdateNode(this), m_ActiveCoroutines{}, m_AudioCustomFilter(nullptr),
      m_GUINode(this), m_RenderObjectNode(this), m_TargetDisplayMask(1), m_ObjectGUIState(nullptr)
{
    // The initialiser leaves the root's links null. Pointing at itself, the root reads as an empty
    // list, which IsEmptyRoot and the loops over the list rely on.
    m_ActiveCoroutines.InitRoot();
}

// PrepareForDelete has dropped coroutines, audio filter and script cache by now. What is left is
// the GUI node, which would dangle in its list, and the control ID list this object owns.
MonoBehaviour::~MonoBehaviour()
{
    RemoveFromGUIList();
    if (m_ObjectGUIState != nullptr)
        DeleteWithLabel(m_ObjectGUIState, MemoryLabel::EditorGui);
}

// Overwrites the member without looking at it, so it is for a behaviour that has no list yet. The
// destructor frees the list under the same memory label.
ControlIDList& MonoBehaviour::CreateObjectGUIState()
{
    m_ObjectGUIState = NewWithLabel<ControlIDList>(MemoryLabel::EditorGui);
    return *m_ObjectGUIState;
}

bool MonoBehaviour::DoGUI(const bool layout, const int32_t skinMode, const int32_t displayIndex)
{
    IIMGUI* const imgui = GetIIMGUI();
    // The module looks the OnGUI method up itself and refuses a missing one.
    if (imgui == nullptr || GetInstance() == nullptr)
        return false;
    return imgui->DoOnGUI(displayIndex, GetObjectGUIState(), layout, skinMode, *this);
}

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script;
}

ScriptingClass MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

// The kind is known even where no instance could be made, because RebuildInstance keeps the cache
// of an unusable script. Without a cache the answer is -1.
int MonoBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : -1;
}

EngineString MonoBehaviour::GetScriptClassName() const
{
    return GetScriptBehaviourClassName(*this);
}

// The script asset's name comes first. A behaviour set up from a bare class has no asset and
// reports the class name; with neither, the text is empty.
EngineString MonoBehaviour::GetScriptNameForLog() const
{
    if (const MonoScript* const script = GetScript())
        return script->GetScriptClassName();
    ScriptingClass const klass = GetClass();
    return klass != nullptr ? ScriptingClassGetName(klass) : "";
}

// A behaviour on a game object goes by that object's name, and m_Name serves one without a game
// object. SetName makes the same split, so renaming an attached behaviour renames its game object
// and leaves m_Name as it was.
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

// Gives a null method when there is no table or no instance, so callers can test the result alone.
// Indexes outside the fixed range, as used for engine messages, are resolved by the cache.
ScriptingMethod MonoBehaviour::GetMethod(const int index) const
{
    if (m_Methods == nullptr || GetInstance() == nullptr)
        return ScriptingMethod{};
    // A built table always holds the fixed entries.
    if (index >= 0 && index < kScriptMessageFixedCount)
        return m_Methods[index];
    return m_ScriptCache->GetMethod(index);
}

// True for a persistent state-machine behaviour whose script is not shared between animators.
// Update passes, engine messages and enable calls skip such an object. Without a script cache the
// answer is false.
bool MonoBehaviour::IsGuardedAsset() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() &&
           !m_ScriptCache->IsSharedBetweenAnimators() && IsPersistent();
}

// An instance pointer alone is not enough: its wrapper must still carry a non-zero instance ID and
// must be the wrapper cached for this object.
bool MonoBehaviour::InstanceAlive() const
{
    const ScriptingObject instance = GetInstance();
    return instance != nullptr && GetInstanceIDFromScriptingWrapper(instance) != 0 &&
           GetCachedScriptingObject() == instance;
}

// The order of the two tests matters. After a script call the pointer may lead to freed memory, so
// it is first compared, without being followed, with what the ID resolves to; InstanceAlive
// touches the object once the two agree.
bool MonoBehaviour::SurvivedScriptCall(const MonoBehaviour* const behaviour, const int32_t instanceID)
{
    return Object::IDToPointer(instanceID) == behaviour && behaviour->InstanceAlive();
}

// False stands both for nothing to call and for a raised exception. CallAwake needs the difference
// and therefore tests the method for null beforehand.
bool MonoBehaviour::CallMethod(const ScriptingMethod method)
{
    const ScriptingObject instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return false;
    // The per-frame path: the table's methods take no parameters and the
    // instance is live, so the resolved invoke is made inline, without an
    // argument block.
    const int32_t instanceID = GetInstanceID();
    ScriptingException exception = nullptr;
    ManagedMethodInvokeResolved(method.method, instance, nullptr, &exception);
    if (exception == nullptr)
        return true;
    // Uses the ID taken before the call, because the script may have destroyed this object before
    // it raised.
    LogBehaviourException(exception, instanceID);
    return false;
}

// The -1 leaves the parameter count open, since a coroutine started by name may take an argument;
// InvokeMethodWithArgument checks the count later. CallMethodByName asks for an instance method
// without parameters instead.
ScriptingMethod MonoBehaviour::FindMethodByName(const char* name) const
{
    const ScriptingObject instance = GetInstance();
    if (instance == nullptr || name == nullptr)
        return ScriptingMethod{};
    return ScriptingFindMethod(ScriptingObjectGetClass(instance), name, -1);
}

// True means that a method was found, not that it succeeded: an exception is logged on the way and
// not reported to the caller. If the method is declared to return IEnumerator, its result is
// started as a coroutine.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    const ScriptingObject instance = GetInstance();
    if (instance == nullptr || name == nullptr)
        return false;
    const ScriptingMethod method =
        ScriptingFindMethodWithFlags(ScriptingObjectGetClass(instance), name, 0, kScriptingMethodInstanceOnly);
    if (method.IsNull())
        return false;
    InvokeMethodOrCoroutineChecked(method, nullptr);
    return true;
}

namespace
{
// Type codes of the numeric parameters that take a boxed argument of the same
// code, and of the ones that convert between themselves.
constexpr int kFirstNumericTypeCode = 2; // System.Boolean
// The codes from Boolean to Double are contiguous, so one range test in AddConvertedArgument
// covers the primitive numbers together with bool and char.
constexpr int kLastNumericTypeCode = 13; // System.Double
constexpr int kInt32TypeCode = 8;
constexpr int kSingleTypeCode = 12;
constexpr int kDoubleTypeCode = 13;
constexpr int kStringTypeCode = 14;
constexpr int kValueTypeTypeCode = 17;
constexpr int kClassTypeCode = 18;
constexpr int kObjectTypeCode = 28;

int TypeCodeOfObject(ScriptingObject object)
{
    return ScriptingTypeGetTypeEnum(ScriptingClassGetType(ScriptingObjectGetClass(object)));
}

// A number converted to another numeric parameter type, kept for the call.
union ConvertedNumber
{
    int32_t int32;
    float single;
    double real;
};

// Reads a boxed int, float or double; false for other codes.
bool ReadBoxedNumber(ScriptingObject boxed, const int code, double& value)
{
    const void* const data = ScriptingValueUnbox(boxed);
    switch (code)
    {
    case kInt32TypeCode:
        value = *static_cast<const int32_t*>(data);
        return true;
    case kSingleTypeCode:
        value = *static_cast<const float*>(data);
        return true;
    case kDoubleTypeCode:
        value = *static_cast<const double*>(data);
        return true;
    default:
        return false;
    }
}

// Adds the argument as the parameter takes it; false when no conversion applies.
bool AddConvertedArgument(ScriptingInvocation& invocation, ScriptingType parameterType, ScriptingObject argument,
                          ConvertedNumber& converted)
{
    const int parameterCode = ScriptingTypeGetTypeEnum(parameterType);
    const int argumentCode = TypeCodeOfObject(argument);
    if (parameterCode >= kFirstNumericTypeCode && parameterCode <= kLastNumericTypeCode)
    {
        // Equal codes need no conversion, and the boxed data is passed as it is. This is the way
        // in for a byte, char or long parameter: a boxed byte fits a byte parameter here, while a
        // boxed int for it is refused further down.
        if (argumentCode == parameterCode)
        {
            invocation.AddStruct(ScriptingValueUnbox(argument));
            return true;
        }
        // A double holds any int32 or float exactly, so the detour loses nothing; the final cast
        // may. An int 16777217 becomes 16777216 for a float parameter, and a double 3.9 becomes 3
        // for an int parameter.
        double value = 0.0;
        if (!ReadBoxedNumber(argument, argumentCode, value))
            return false;
        switch (parameterCode)
        {
        case kSingleTypeCode:
            converted.single = static_cast<float>(value);
            break;
        case kDoubleTypeCode:
            converted.real = value;
            break;
        case kInt32TypeCode:
            converted.int32 = static_cast<int32_t>(value);
            break;
        // Bool, char and the other integer widths take no converted number. Nothing has been added
        // to the invocation yet, which the caller's fallback depends on.
        default:
            return false;
        }
        invocation.AddStruct(&converted);
        return true;
    }
    switch (parameterCode)
    {
    case kStringTypeCode:
        if (argumentCode != kStringTypeCode)
            return false;
        invocation.AddObject(argument);
        return true;
    // An object parameter takes the argument still boxed, whatever its class.
    case kObjectTypeCode:
        invocation.AddObject(argument);
        return true;
    case kValueTypeTypeCode:
        // The class has to be exactly the parameter's, because the callee reads the unboxed data
        // in the layout of its own parameter type.
        if (ScriptingObjectGetClass(argument) != ScriptingTypeGetClass(parameterType))
            return false;
        invocation.AddStruct(ScriptingValueUnbox(argument));
        return true;
    case kClassTypeCode:
        if (!ScriptingClassIsSubclassOf(ScriptingObjectGetClass(argument), ScriptingTypeGetClass(parameterType)))
            return false;
        invocation.AddObject(argument);
        return true;
    // Parameter types without a case, such as arrays, go to the caller's managed fallback.
    default:
        return false;
    }
}

// Looks at the declared return type and accepts IEnumerator itself. A method declared to return
// object, or a class that implements the interface, does not count, even if the object it returned
// is an enumerator. Without a scripting manager the answer is false.
bool ReturnsEnumerator(const ScriptingMethod method)
{
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    ScriptingType const returnType = ScriptingMethodGetReturnType(method);
    return common != nullptr && common->iEnumerator != nullptr && returnType != nullptr &&
           ScriptingTypeGetClass(returnType) == common->iEnumerator;
}
} // namespace

// Invokes a method with no argument or one. An argument for a method without parameters is dropped
// silently; a missing argument or a second parameter is logged as an error. Those refusals return
// null with the exception still null, so a null result does not tell whether the method ran.
ScriptingObject MonoBehaviour::InvokeMethodWithArgument(const ScriptingMethod method, const ScriptingObject argument,
                                                        ScriptingException* exception)
{
    *exception = nullptr;
    const ScriptingObject instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return nullptr;
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    const char* const methodName = ScriptingMethodGetName(method);
    // A null argument counts as no argument, so even a parameter of a reference type cannot be
    // given null this way.
    if (parameterCount > 0 && argument == nullptr)
    {
        const EngineString className = GetScriptClassName();
        ErrorStringObject(FormatString("Failed to call function %s of class %s\n"
                                       "Calling function %s with no parameters but the function requires %d.",
                                       methodName, className.c_str(), methodName, parameterCount),
                          GetInstanceID());
        return nullptr;
    }
    if (parameterCount > 1)
    {
        const EngineString className = GetScriptClassName();
        ErrorStringObject(FormatString("Failed to call function %s of class %s\n"
                                       "Calling function %s with 1 parameter but the function requires %d.",
                                       methodName, className.c_str(), methodName, parameterCount),
                          GetInstanceID());
        return nullptr;
    }

    ScriptingInvocation invocation(method);
    invocation.target = instance;
    // The exception is logged below, so the invocation must not report it as well.
    invocation.logException = false;
    // Declared in this frame because AddConvertedArgument may hand the invocation its address,
    // which has to stay valid until Invoke returns.
    ConvertedNumber converted{};
    if (parameterCount == 1 &&
        !AddConvertedArgument(invocation, ScriptingMethodGetParameterType(method, 0), argument, converted))
    {
        // No conversion of ours applies: the managed side calls by reflection.
        invocation.method = GetCoreScriptingClasses().setupCoroutineInvokeMember;
        // The helper is called without a target and gets instance, method name and argument as its
        // parameters, in this order. The failed conversion added nothing, so they are the first
        // ones of the invocation.
        invocation.target = nullptr;
        invocation.AddObject(instance);
        invocation.AddString(methodName);
        invocation.AddObject(argument);
        if (invocation.method.IsNull())
            return nullptr;
    }
    const ScriptingObject result = invocation.Invoke(exception);
    if (*exception != nullptr)
    {
        // The ID is read from the managed wrapper and not from this object, which the call may
        // have destroyed.
        LogScriptingException(*exception, GetInstanceIDFromScriptingWrapper(instance), {});
        return nullptr;
    }
    return result;
}

// A refused call, an exception and a null result all end in null. A non-null result goes on to
// become a coroutine if the method is declared to return IEnumerator.
Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptingMethod method, const ScriptingObject argument)
{
    ScriptingException exception = nullptr;
    const ScriptingObject result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr || result == nullptr)
        return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

// The flag is set before the call, so that an activation from inside Awake does not run Awake a
// second time. A missing Awake is fine, while one that raises disables the behaviour.
void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    const ScriptingMethod awake = GetMethod(kScriptMessageAwake);
    if (!awake.IsNull() && !CallMethod(awake))
        SetEnabled(false);
}

// True means that this call ran the start phase, whether or not the script has a Main or Start;
// callers take it as the sign to check that the behaviour survived. The flag is set before any
// script runs, so a nested call returns false at once.
bool MonoBehaviour::CallStartIfNeeded()
{
    if (m_DidStart)
        return false;
    m_DidStart = true;
    const int32_t instanceID = GetInstanceID();
    const ScriptingMethod main = GetMethod(kScriptMessageCoroutineMain);
    if (!main.IsNull())
        InvokeMethodOrCoroutineChecked(main, nullptr);
    // Main may have destroyed the behaviour or replaced its instance. Start is looked up after
    // this check, so it comes from the table valid now.
    if (!SurvivedScriptCall(this, instanceID))
        return true;
    const ScriptingMethod start = GetMethod(kScriptMessageCoroutineStart);
    if (!start.IsNull())
        InvokeMethodOrCoroutineChecked(start, nullptr);
    return true;
}

// The queue entry is spent once this runs. Clearing the flag before Start means that a
// RemoveFromManager made from inside Start does not try to cancel it.
void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    MonoBehaviour* const behaviour = static_cast<MonoBehaviour*>(object);
    behaviour->m_StartCallScheduled = false;
    behaviour->CallStartIfNeeded();
}

// The per-frame path of every script: index is one of the table's fixed
// entries, read directly rather than through GetMethod. Inline into the three
// passes' entries, with the call itself inline too: one frame per script.
inline void MonoBehaviour::CallUpdateMessage(const int index, BehaviourUpdateSlot& slot)
{
    ScriptingObject instance = GetInstance();
    if (instance == nullptr || IsGuardedAsset())
        return;
    // Only a Start that ran now can have destroyed (or replaced) the instance.
    if (!m_DidStart)
    {
        const int32_t instanceID = GetInstanceID();
        if (CallStartIfNeeded() && !SurvivedScriptCall(this, instanceID))
            return;
        // Read again because a rebuild during Start may have put another wrapper in place of the
        // one held in the local.
        instance = GetInstance();
    }
    // RebuildInstance leaves the table null when the script cannot be used.
    if (m_Methods == nullptr)
        return;
    const ScriptingMethod method = m_Methods[index];
    // Tested after Start, which may have deactivated the game object.
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (method.IsNull() || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // Started, with its method, and never a guarded asset (not a state-machine
    // behaviour): the pass calls the method directly from now on. The class,
    // table and start flag change only while the behaviour is out of its
    // managers, the instance only through SetCachedScriptingObject.
    // The ID is taken before the call: a script may destroy its behaviour at once.
    const int32_t instanceID = GetInstanceID();
    if (m_DidStart && m_ScriptCache != nullptr && !m_ScriptCache->IsStateMachineBehaviour())
        slot.SetScriptCall(method.method, instance, instanceID);
    // The slot serves later passes; this pass still has to make its own call.
    ScriptingException exception = nullptr;
    ManagedMethodInvokeResolved(method.method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogBehaviourException(exception, instanceID);
}

void MonoBehaviour::SetCachedScriptingObject(void* const wrapper)
{
    // Whether the behaviour takes a script message depends on its instance.
    MessageHandler::NoteReceiverChange();
    // The slots hold the method and instance given to SetScriptCall. They are emptied before the
    // wrapper changes, since a pass would otherwise call the method on the old instance;
    // CallUpdateMessage fills them again on its next run.
    m_UpdateNode.ClearScriptCall();
    m_FixedUpdateNode.ClearScriptCall();
    m_LateUpdateNode.ClearScriptCall();
    Behaviour::SetCachedScriptingObject(wrapper);
}

void MonoBehaviour::Update()
{
    CallUpdateMessage(kScriptMessageUpdate, m_UpdateNode);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMessage(kScriptMessageFixedUpdate, m_FixedUpdateNode);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMessage(kScriptMessageLateUpdate, m_LateUpdateNode);
}

// Lists the behaviour in the passes whose message its script implements, so a script without
// Update costs nothing per frame. The update, fixed and late lists share one execution order key.
void MonoBehaviour::AddToUpdateLists()
{
    const int32_t key = GetScriptBehaviourExecutionOrder(*this);
    if (!GetMethod(kScriptMessageUpdate).IsNull())
        GetBehaviourManager().AddBehaviour(m_UpdateNode, key);
    if (!GetMethod(kScriptMessageFixedUpdate).IsNull())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, key);
    if (!GetMethod(kScriptMessageLateUpdate).IsNull())
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, key);
    if (!GetMethod(kScriptMessageOnRenderObject).IsNull() && gRenderObjectHook != nullptr)
        gRenderObjectHook(m_RenderObjectNode);
    // Handled last, because the return for a missing module skips the rest of the function.
    if (!GetMethod(kScriptMessageOnGUI).IsNull())
    {
        IIMGUI* const imgui = GetIIMGUI();
        if (imgui == nullptr)
        {
            ConsolePrintf(
                "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
            return;
        }
        // Set before the node is handed over, so that the behaviour does not enter the GUI list
        // with the mask of an earlier class.
        m_TargetDisplayMask = imgui->GetTargetDisplayMask(GetClass());
        imgui->AddGUIBehaviour(m_GUINode);
    }
}

// Does not ask which messages the script has. It runs from RemoveFromManager and again from
// PrepareForDelete, so it also meets nodes that are in no list.
void MonoBehaviour::UnlinkListNodes()
{
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
    m_RenderObjectNode.RemoveFromList();
    RemoveFromGUIList();
}

// The module hears of the removal while the node is still linked. The node's own unlinking
// afterwards also covers the case that the module is absent.
void MonoBehaviour::RemoveFromGUIList()
{
    if (!m_GUINode.IsInList())
        return;
    if (IIMGUI* const imgui = GetIIMGUI())
        imgui->RemoveGUIBehaviour(m_GUINode);
    m_GUINode.RemoveFromList();
}

// Makes the filter on first need, provided that the script has OnAudioFilterRead and its game
// object is active. A disable merely bypasses the filter, which lives until PrepareForDelete, so
// an existing one is returned without testing these conditions again.
AudioKit::DSP* MonoBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    IAudio* const audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        const Deroz::GameObject* const gameObject = GetGameObjectPtr();
        if (GetMethod(kScriptMessageOnAudioFilterRead).IsNull() || gameObject == nullptr ||
            !gameObject->IsActiveInHierarchy())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    }
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateFilterDSP(m_AudioCustomFilter) : nullptr;
}

AudioKit::DSP* MonoBehaviour::GetAudioCustomFilterDSP() const
{
    IAudio* const audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter) : nullptr;
}

// Switching the bypass on uses the look-up that creates nothing, as a behaviour without a filter
// has nothing to silence; switching it off may create the filter. A DSP that is not null implies
// an audio module, hence the unchecked GetIAudio.
void MonoBehaviour::SetAudioFilterBypass(const bool bypass)
{
    AudioKit::DSP* const dsp = bypass ? GetAudioCustomFilterDSP() : GetOrCreateAudioCustomFilterDSP();
    if (dsp != nullptr)
        GetIAudio()->SetDSPBypass(dsp, bypass);
}

// The order matters. Start is queued and the update lists are joined before Awake and OnEnable
// run, so a RemoveFromManager made from inside either script finds these entries and undoes them.
// After both calls the behaviour must still exist and be enabled for the rest to go on.
void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || IsGuardedAsset())
        return;
    SetAudioFilterBypass(false);
    const bool hasStart =
        !GetMethod(kScriptMessageCoroutineStart).IsNull() || !GetMethod(kScriptMessageCoroutineMain).IsNull();
    // A behaviour enabled again after its Start has run queues nothing. One disabled before its
    // Start is queued anew here, as RemoveFromManager cancelled the first entry.
    if (hasStart && !m_DidStart)
    {
        if (DelayedCallManager* const delayed = GetDelayedCallManager())
        {
            delayed->CallDelayed(&DelayedStartCall, GetInstanceID(), nullptr, nullptr, kDelayedStartMode,
                                 kDelayedStartTime, 0.0f);
            m_StartCallScheduled = true;
        }
    }
    AddToUpdateLists();
    const int32_t instanceID = GetInstanceID();
    // The first activation runs Awake and then OnEnable; m_DidAwake limits later ones to OnEnable.
    if (!m_DidAwake)
    {
        CallAwake();
        if (!SurvivedScriptCall(this, instanceID) || !GetEnabled())
            return;
    }
    const ScriptingMethod onEnable = GetMethod(kScriptMessageOnEnable);
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (!onEnable.IsNull() && gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        CallMethod(onEnable);
        // A filter added now would outlive a disable made by OnEnable.
        if (!SurvivedScriptCall(this, instanceID) || !GetEnabled())
            return;
    }

    Deroz::Component* const camera = GetImageFilterCamera();
    if (camera != nullptr && gImageFilterHooks.add != nullptr)
    {
        // Not null at this point: GetImageFilterCamera returns a camera only for a script that has
        // OnRenderImage, so the method's attributes can be read.
        const ScriptingMethod onRenderImage = GetMethod(kScriptMessageOnRenderImage);
        const CoreScriptingClasses& classes = GetCoreScriptingClasses();
        gImageFilterHooks.add(*camera, *this, MethodHasAttribute(onRenderImage, classes.imageEffectTransformsToLDR),
                              MethodHasAttribute(onRenderImage, classes.imageEffectOpaque));
    }
}

// Null unless the script has OnRenderImage and its game object carries a camera. Adding and
// removing the filter both go through this look-up, so removal has to happen while the method
// table is still in place.
Deroz::Component* MonoBehaviour::GetImageFilterCamera() const
{
    if (GetMethod(kScriptMessageOnRenderImage).IsNull())
        return nullptr;
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentExactClass(kCameraClassID) : nullptr;
}

// Runs Start first when a camera renders before the behaviour's first update. Enabled and active
// state are not tested, because the filter is registered and withdrawn as the behaviour enters and
// leaves its managers.
void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    if (GetInstance() == nullptr || IsGuardedAsset())
        return;
    if (!m_DidStart)
    {
        const int32_t instanceID = GetInstanceID();
        if (CallStartIfNeeded() && !SurvivedScriptCall(this, instanceID))
            return;
    }
    const ScriptingMethod onRenderImage = GetMethod(kScriptMessageOnRenderImage);
    if (onRenderImage.IsNull())
        return;
    // Both parameters are reference types, so the block holds the wrapper pointers themselves and
    // not addresses of locals; source comes first.
    void* arguments[] = {GetOrCreateScriptingWrapper(source), GetOrCreateScriptingWrapper(destination)};
    const int32_t instanceID = GetInstanceID();
    ScriptingException exception = nullptr;
    ScriptingMethodInvoke(onRenderImage, GetInstance(), arguments, &exception, false);
    if (exception != nullptr)
        LogBehaviourException(exception, instanceID);
}

// Prepares Start as RenderImageFilter does, but also requires an active game object. Method,
// instance and activity are read after Start, which may have changed any of them.
void MonoBehaviour::CallOnRenderObject()
{
    if (GetInstance() == nullptr || IsGuardedAsset())
        return;
    if (!m_DidStart)
    {
        const int32_t instanceID = GetInstanceID();
        if (CallStartIfNeeded() && !SurvivedScriptCall(this, instanceID))
            return;
    }
    const ScriptingMethod onRenderObject = GetMethod(kScriptMessageOnRenderObject);
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (onRenderObject.IsNull() || GetInstance() == nullptr || gameObject == nullptr ||
        !gameObject->IsActiveInHierarchy())
        return;
    const int32_t instanceID = GetInstanceID();
    ScriptingException exception = nullptr;
    ScriptingMethodInvoke(onRenderObject, GetInstance(), nullptr, &exception, false);
    if (exception != nullptr)
        LogBehaviourException(exception, instanceID);
}

// The native lists and filters are left before OnDisable runs, so the passes no longer hold the
// behaviour while its script shuts down. These steps happen for a behaviour without an instance
// too; the script calls do not.
void MonoBehaviour::RemoveFromManager()
{
    UnlinkListNodes();
    SetAudioFilterBypass(true);
    if (GetInstance() != nullptr && gImageFilterHooks.remove != nullptr)
    {
        // The look-up goes through the script's methods, which is one reason why RebuildInstance
        // calls this function before it releases the cache.
        if (Deroz::Component* const camera = GetImageFilterCamera())
            gImageFilterHooks.remove(*camera, *this);
    }
    if (IsGuardedAsset() || GetInstance() == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    // A behaviour that has not been awake gets no OnDisable. The internal variant follows only if
    // the script's own OnDisable left the behaviour alive.
    if (m_DidAwake)
    {
        CallMethod(GetMethod(kScriptMessageOnDisable));
        if (SurvivedScriptCall(this, instanceID))
            CallMethod(GetMethod(kScriptMessageOnDisableInternal));
    }
    // Members are read again only after the check, since OnDisable may have destroyed the object.
    // As m_DidStart is still false for a cancelled Start, the next AddToManager queues it again.
    if (SurvivedScriptCall(this, instanceID) && m_StartCallScheduled)
    {
        m_StartCallScheduled = false;
        if (DelayedCallManager* const delayed = GetDelayedCallManager())
            delayed->CancelCallDelayed(instanceID, &DelayedStartCall, nullptr, nullptr);
    }
}

// Deactivation ends the coroutines, before the base class does its part. RemoveFromManager does
// not touch them, so leaving the managers alone lets them run on.
void MonoBehaviour::Deactivate(const int reason)
{
    StopAllCoroutines();
    Behaviour::Deactivate(reason);
}

void MonoBehaviour::WillDestroyComponent()
{
    // The flag is not cleared again. A second destruction, for example one requested from inside
    // OnDestroy, is reported and sends no further messages.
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
    // A scriptable object gets its OnDisable here, just ahead of OnDestroy, while a listed
    // behaviour receives it from RemoveFromManager.
    if (GetScriptKind() == kScriptKindScriptableObject)
    {
        CallMethod(GetMethod(kScriptMessageOnDisable));
        if (InstanceAlive())
            CallMethod(GetMethod(kScriptMessageOnDisableInternal));
    }
    // OnDisable may have destroyed the instance, in which case OnDestroy is left out.
    if (InstanceAlive())
        CallMethod(GetMethod(kScriptMessageOnDestroy));
}

// The table belongs to the cache, so its pointer is dropped before the reference that keeps the
// cache. Message receivers are told because the behaviour now answers no script message.
void MonoBehaviour::ReleaseScriptCache()
{
    m_Methods = nullptr;
    MessageHandler::NoteReceiverChange();
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// Cuts what still refers to this object: list nodes, coroutine records and the audio filter. The
// script cache goes last, as GetMethod and IsGuardedAsset read it. The function may run on a
// behaviour that was already taken out of its lists.
void MonoBehaviour::PrepareForDelete()
{
    Behaviour::PrepareForDelete();
    UnlinkListNodes();
    // Normally stopped by the deactivation; no record may keep pointing here.
    StopAllCoroutines();
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* const audio = GetIAudio())
            audio->DestroyAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    ReleaseScriptCache();
}

// Finishes a loaded behaviour and decides whether Awake is due here. An enabled behaviour on an
// active object is passed straight to the base class, since AddToManager calls its Awake in order
// with Start and OnEnable; the cases sorted out below get it from this function.
void MonoBehaviour::PostLoadSetup(const int mode)
{
    // Comes before the instance test, so that the game object's message mask is also refreshed
    // when the script is missing.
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
    const int32_t instanceID = GetInstanceID();
    // The mode is a set of flags, and this bit may come together with others. The script hears of
    // the applied properties before the remaining setup.
    if ((mode & kPostLoadAnimatedPropertiesMode) != 0 && active && !guarded)
    {
        CallMethod(GetMethod(kScriptMessageOnDidApplyAnimationProperties));
        if (!SurvivedScriptCall(this, instanceID))
            return;
    }
    if (!guarded && GetEnabled() && active)
    {
        Behaviour::PostLoadSetup(mode);
        return;
    }
    // True here for a disabled behaviour on an active object, as the enabled one has returned
    // above: it gets Awake but no OnEnable.
    const bool awakeNow = !guarded && !m_DidAwake && active;
    const bool stateMachineShared = m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() &&
                                    (m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent());
    // Scriptable objects, and state-machine behaviours that are shared or not persistent, get
    // Awake and then OnEnable whatever the game object's state. Both conditions need m_DidAwake to
    // be false, so loading the same object again repeats neither call.
    const bool enableNow = !m_DidAwake && (GetScriptKind() == kScriptKindScriptableObject || stateMachineShared);
    if (awakeNow || enableNow)
    {
        CallAwake();
        if (!SurvivedScriptCall(this, instanceID))
            return;
        if (enableNow)
        {
            CallMethod(GetMethod(kScriptMessageOnEnable));
            if (!SurvivedScriptCall(this, instanceID))
                return;
        }
    }
    Behaviour::PostLoadSetup(mode);
}

// Makes the behaviour use the script asset with this ID. If the asset cannot be found,
// RebuildInstance gets neither script nor class and leaves the behaviour without cache and
// instance, while m_Script keeps the ID.
void MonoBehaviour::SetScript(const int32_t scriptInstanceID)
{
    // Setting the current script again keeps the instance and the state of its fields. The cache
    // is part of the test, so a behaviour whose earlier build produced none is tried again.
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

// Prefers the script asset registered for the class, so that m_Script refers to it. If that asset
// is of another kind or has no compiled class, an error is logged and the instance is still built
// from the bare class, with m_Script left as it was.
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
        const EngineString name = script->GetFullClassName();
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
            // SetScript would construct a new instance. To adopt the given one, its two steps are
            // made here with the existing object passed along.
            m_Script.SetInstanceID(script->GetInstanceID());
            RebuildInstance(script, klass, existing);
            return;
        }
    }
    RebuildInstance(nullptr, klass, existing);
}

// Takes over the script but no field values. A source set up from a bare class has no asset and
// passes its class; a source with neither ends in the warning about a missing script.
void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    if (source.GetScript() != nullptr)
        SetScript(source.GetScriptInstanceID());
    else
        SetScriptingClass(source.GetClass(), nullptr);
}

// Replaces instance, cache and method table together. A listed behaviour leaves its managers
// first, while the old script can still receive OnDisable, and joins them again when the new
// instance is bound. m_DidAwake and m_DidStart keep their values, so a script that was awake and
// started before gets OnEnable but no second Awake or Start.
void MonoBehaviour::RebuildInstance(MonoScript* script, const ScriptingClass klass, const ScriptingObject existing)
{
    const bool wasListed = IsAddedToManager();
    if (wasListed)
        RemoveFromManager();

    // Done before the cache goes, because it also empties the update slots, which hold methods of
    // the old class.
    SetCachedScriptingObject(nullptr);
    ReleaseScriptCache();

    // ReleaseScriptCache gives back one reference in either case. The script's own cache is shared
    // and is retained here; the one from GetOrCreate is taken as already counted for this
    // behaviour.
    MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    if (cache != nullptr)
        cache->Retain();
    else if (klass != nullptr || script != nullptr)
        cache = MonoScriptCache::GetOrCreate(klass, this);
    m_ScriptCache = cache;
    if (cache == nullptr)
        return;

    // An unusable script keeps its cache, so that its kind can still be asked for, but gets
    // neither table nor instance. The return also skips AddToManager at the end, which leaves the
    // behaviour unlisted.
    const int kind = cache->GetScriptKind();
    if (kind != kScriptKindBehaviour && kind != kScriptKindScriptableObject)
    {
        const EngineString name = GetScriptClassName();
        WarningStringObject(MonoScriptCache::GetStatusMessage(kind, name.c_str()), GetInstanceID());
        return;
    }
    m_Methods = cache->GetMethods();
    MessageHandler::NoteReceiverChange();

    // An adopted object is bound as it is, and no constructor is run on it.
    if (existing != nullptr)
        BindScriptingWrapper(existing, this);
    else if (const ScriptingObject instance = ScriptingObjectNew(cache->GetClass()))
    {
        // Bound before the constructor runs, so that constructors and field initialisers that
        // reach for the engine object find its native side. If the constructor raises, the
        // exception is logged and the instance stays bound.
        BindScriptingWrapper(instance, this);
        ScriptingException exception = nullptr;
        ScriptingObjectRunDefaultConstructorChecked(instance, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, GetInstanceID(), {});
    }
    else
    {
        const EngineString name = GetScriptClassName();
        WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!", name.c_str()),
                            GetInstanceID());
    }

    if (wasListed)
        AddToManager();
}

namespace
{
// The enumerator's MoveNext and Current as its class implements them. The
// coroutines of one routine start from enumerators of one class: the last
// class's answer is kept while the interface's methods and every class's
// parents and members (the layout epoch) are unchanged.
void FindEnumeratorMethods(const ScriptingObject enumerator, const CommonScriptingClasses& common,
                           ScriptingMethod& moveNext, ScriptingMethod& current)
{
    struct Remembered
    {
        ScriptingClass klass;
        const ManagedMethod* moveNextBase;
        const ManagedMethod* currentBase;
        uint32_t epoch;
        const ManagedMethod* moveNext;
        const ManagedMethod* current;
    };
    // One entry per thread needs no lock. Two enumerator classes started in turn replace each
    // other's entry and miss each time. A look-up that found nothing is remembered too, and
    // CreateCoroutine then refuses the enumerator again without a new search.
    static thread_local Remembered remembered{};
    ScriptingClass const klass = ScriptingObjectGetClass(enumerator);
    // Read before the look-ups: if the layout changes while they run, the entry carries the old
    // number and the next call searches again.
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    if (remembered.klass != klass || remembered.epoch != epoch ||
        remembered.moveNextBase != common.iEnumeratorMoveNext.method ||
        remembered.currentBase != common.iEnumeratorGetCurrent.method)
        remembered = Remembered{klass,
                                common.iEnumeratorMoveNext.method,
                                common.iEnumeratorGetCurrent.method,
                                epoch,
                                ScriptingClassGetVirtualMethod(klass, common.iEnumeratorMoveNext).method,
                                ScriptingClassGetVirtualMethod(klass, common.iEnumeratorGetCurrent).method};
    // The second word is taken from the interface's method at each call and is not part of what is
    // remembered.
    moveNext = ScriptingMethod{remembered.moveNext, common.iEnumeratorMoveNext.extra};
    current = ScriptingMethod{remembered.current, common.iEnumeratorGetCurrent.extra};
}
} // namespace

// Builds the record and runs its first step at once, inside the caller's call. The result is the
// record if something still waits to resume it, and null otherwise, so a routine that finished in
// its first step gives null although it ran.
Coroutine* MonoBehaviour::CreateCoroutine(const ScriptingObject enumerator, const ScriptingMethod method)
{
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    ScriptingMethod moveNext{};
    ScriptingMethod current{};
    if (common != nullptr)
        FindEnumeratorMethods(enumerator, *common, moveNext, current);
    if (moveNext.IsNull() || current.IsNull())
    {
        if (method.IsNull())
            LogMessageString("Coroutine couldn't be started!", kLogModeMessage, __LINE__, GetInstanceID());
        else
            LogMessageString(FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method)),
                             kLogModeMessage, __LINE__, GetInstanceID());
        return nullptr;
    }

    Coroutine* const coroutine = Coroutine::New();
    if (coroutine == nullptr)
        return nullptr;
    // This is a plain pointer in native memory, good for comparing and visiting. The handle made
    // next is what keeps the garbage collector from freeing the enumerator.
    coroutine->m_CoroutineEnumerator = enumerator;
    coroutine->m_CoroutineEnumeratorHandle = ScriptingGCHandleNew(enumerator);
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    // A bare method pointer cannot carry the getter's second word, so the getter is offered for
    // the native path only when that word is null.
    coroutine->m_NativeIterator = ManagedIteratorOf(enumerator, current.extra == nullptr ? current.method : nullptr);
    coroutine->m_NativeFrame =
        coroutine->m_NativeIterator != nullptr ? coroutine->m_NativeIterator->GetFrame() : nullptr;
    coroutine->m_Behaviour = this;
    // Without the creator's own reference, a first step that ends the routine would bring the
    // count to 0 and could free the record before this function has read it.
    coroutine->m_RefCount = 1;
    // Listed before the first step, so that a StopAllCoroutines called from inside that step
    // reaches this coroutine too.
    m_ActiveCoroutines.PushBack(*coroutine);

    Coroutine::Run(coroutine);

    // Read before Release, which may free the record. A routine that yielded a wait has 2 here,
    // one for the creator and one for the wait, so Release leaves 1 and the record is returned.
    // One that ran to its end has 1, Release makes it 0, and the caller gets null.
    const int held = coroutine->m_RefCount;
    // The creator's reference; the record outlives it only when a wait holds it.
    Coroutine::Release(coroutine);
    return held < 2 ? nullptr : coroutine;
}

Coroutine* MonoBehaviour::StartCoroutineIfEnumerator(const ScriptingMethod method, const ScriptingObject result)
{
    if (result == nullptr || !ReturnsEnumerator(method))
        return nullptr;
    return CreateCoroutine(result, method);
}

// The hierarchy must be active because deactivation stops coroutines: one started afterwards would
// miss that stop.
Coroutine* MonoBehaviour::StartCoroutineOnActiveObject(const ScriptingObject enumerator)
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        ErrorStringObject(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()),
            GetInstanceID());
        return nullptr;
    }
    // No method is recorded, so StopCoroutineByName sees an empty name for this coroutine. It is
    // stopped through its enumerator or its record.
    return CreateCoroutine(enumerator, ScriptingMethod{});
}

// A refused start and a routine that finished in its first step both hand a null record on, and
// the script receives null.
ScriptingObject MonoBehaviour::StartCoroutineManaged(const ScriptingObject enumerator)
{
    return Coroutine::CreateManagedCoroutine(StartCoroutineOnActiveObject(enumerator));
}

// Makes no managed object for the record, which is then freed as soon as its last reference goes,
// without waiting for a finalizer.
void MonoBehaviour::StartCoroutineWithoutHandle(const ScriptingObject enumerator)
{
    StartCoroutineOnActiveObject(enumerator);
}

// The named method need not be a coroutine: an ordinary one is invoked once and null is returned,
// as for a routine that finished at once. Inactive objects are refused before the method is looked
// up.
Coroutine* MonoBehaviour::StartCoroutineByName(const char* methodName, const ScriptingObject argument)
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                       "inactive!",
                                       methodName, GetName()),
                          GetInstanceID());
        return nullptr;
    }
    const ScriptingMethod method = FindMethodByName(methodName);
    if (method.IsNull())
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", methodName), GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, argument);
}

ScriptingObject MonoBehaviour::StartCoroutineByNameManaged(const char* methodName, const ScriptingObject argument)
{
    return Coroutine::CreateManagedCoroutine(StartCoroutineByName(methodName, argument));
}

void MonoBehaviour::StopCoroutineByName(const char* methodName)
{
    // The cancel comes first, as Coroutine::Stop demands. It drops the references held by the
    // queue entries, so a coroutine with no other reference ends right there and is gone from the
    // list before the loop starts.
    if (DelayedCallManager* const delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCallback, &CoroutineHasMethodName,
                                        const_cast<char*>(methodName));
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        Coroutine* const coroutine = static_cast<Coroutine*>(node);
        if (std::strcmp(coroutine->GetMethodName(), methodName) == 0)
        {
            // Stop may free the record, so the loop must not go on to read its next link.
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

// Compares object identity. Two enumerators made by the same method are two coroutines, and the
// one passed in is stopped.
void MonoBehaviour::StopCoroutineByEnumerator(const ScriptingObject enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* const delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCallback, &CoroutineHasEnumerator,
                                        enumerator);
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        Coroutine* const coroutine = static_cast<Coroutine*>(node);
        if (coroutine->m_CoroutineEnumerator == enumerator)
        {
            // The record may be gone after this, hence the return instead of a further step
            // through the list.
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Held across the cancel, whose cleanup may drop the last wait.
    ++coroutine->m_RefCount;
    if (DelayedCallManager* const delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCallback, &CoroutineIs, coroutine);
    // Leaves alone a coroutine of another behaviour and one that was stopped already, whose
    // behaviour is null.
    if (coroutine->m_Behaviour == this)
        Coroutine::Stop(coroutine);
    // Gives back the reference taken above. It may be the last one, so the record must not be used
    // after this line.
    Coroutine::Release(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.IsEmptyRoot())
        return;
    // Without a predicate the cancel is not narrowed to one coroutine, so a single pass over the
    // queue replaces one for each record.
    if (DelayedCallManager* const delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCallback, nullptr, nullptr);
    // Starts from the root again after each stop, since a stop unlinks its record and may free it,
    // which would invalidate a saved position. The loop ends because Stop takes the record out of
    // this list.
    while (!m_ActiveCoroutines.IsEmptyRoot())
        Coroutine::Stop(static_cast<Coroutine*>(m_ActiveCoroutines.next));
}

namespace
{
// The supported-message bits of a script and the messages that set them.
struct SupportedMessageBit
{
    const char* message;
    uint32_t bit;
};
// Messages may share a bit, which then says that the script wants at least one of them. A script
// with OnCollisionEnter, OnCollisionExit and OnTriggerStay gets 2 | 2 | 512 = 514.
constexpr SupportedMessageBit kSupportedMessageBits[] = {
    {"OnCollisionStay", 1},     {"OnCollisionEnter", 2}, {"OnCollisionExit", 2},      {"OnWillRenderObject", 16},
    {"OnAnimatorMove", 64},     {"OnAnimatorIK", 128},   {"OnCollisionEnter2D", 256}, {"OnCollisionExit2D", 256},
    {"OnCollisionStay2D", 256}, {"OnTriggerStay", 512},
};
// GetSupportedMessages packs mask and flag into one word and separates them at the flag, so a
// message bit at or above it would be mistaken for part of the key.
static_assert(512 < MonoScriptCache::kSupportedMessagesKnown, "the bits fit below the known flag");

// The unchecked cast holds because InitializeClass registers this handler under the class ID of
// MonoBehaviour.
void HandleScriptMessage(Object* receiver, const int32_t messageID, const MessageArgument& argument)
{
    static_cast<MonoBehaviour*>(receiver)->HandleNotifyMessage(messageID, argument);
}

bool CanHandleScriptMessage(Object* receiver, const int32_t messageID, const MessageArgument&)
{
    return static_cast<MonoBehaviour*>(receiver)->CanHandleNotifyMessage(messageID);
}
} // namespace

// The method indexes of engine messages follow their message IDs: ID 5 is looked up at
// kScriptMessageFirstEngineMessage + 5. HandleNotifyMessage uses the same mapping.
bool MonoBehaviour::CanHandleNotifyMessage(const int32_t messageID) const
{
    return !GetMethod(kScriptMessageFirstEngineMessage + messageID).IsNull();
}

// Works on two levels of remembered answers: the message IDs per thread, and the finished mask per
// script class in its cache. The method table is searched when the class's mask is missing or
// belongs to another handler generation.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr || GetMessageHandler() == nullptr)
        return 0;
    const MessageHandler& handler = *GetMessageHandler();
    // Each activation asks: the IDs are looked up by name once per handler.
    struct MessageIDs
    {
        const MessageHandler* handler;
        uint32_t generation;
        int32_t ids[std::size(kSupportedMessageBits)];
    };
    thread_local MessageIDs known{nullptr, 0, {}};
    // The generation is compared besides the address, because IDs looked up from the same handler
    // hold for one generation.
    if (known.handler != &handler || known.generation != handler.GetGeneration())
    {
        for (size_t index = 0; index < std::size(kSupportedMessageBits); ++index)
            known.ids[index] = handler.GetMessageID(kSupportedMessageBits[index].message);
        known.handler = &handler;
        known.generation = handler.GetGeneration();
    }
    // The engine messages' entries come from the class's table alone, which
    // never changes once built: the bits are the class's per generation.
    if (m_Methods == nullptr)
        return 0;
    std::atomic<uint64_t>& slot = m_ScriptCache->GetSupportedMessagesSlot();
    // The word has the generation in its upper 32 bits, then the known flag, then the mask below
    // the flag. The flag tells a computed mask of 0 from a slot never filled: with generation 0
    // both would otherwise be the word 0.
    const uint64_t key = (uint64_t{handler.GetGeneration()} << 32) | MonoScriptCache::kSupportedMessagesKnown;
    // Relaxed order is enough, since the word carries its own key and refers to no other data.
    // Threads that compute it at the same time store the same value.
    const uint64_t kept = slot.load(std::memory_order_relaxed);
    // Clears the mask bits and compares generation and flag in one test.
    if ((kept & ~uint64_t{MonoScriptCache::kSupportedMessagesKnown - 1}) == key)
        return static_cast<uint32_t>(kept & (MonoScriptCache::kSupportedMessagesKnown - 1));
    uint32_t mask = 0;
    for (size_t index = 0; index < std::size(kSupportedMessageBits); ++index)
    {
        const int32_t messageID = known.ids[index];
        // A negative ID has to be skipped, because adding it to the first engine message's index
        // would select a method of another kind.
        if (messageID >= 0 && CanHandleNotifyMessage(messageID))
            mask |= kSupportedMessageBits[index].bit;
    }
    slot.store(key | mask, std::memory_order_relaxed);
    return mask;
}

// Delivers one engine message to the script. The message's definition, not the method's signature,
// decides which member of the argument is read and how it is wrapped for the managed call.
void MonoBehaviour::HandleNotifyMessage(const int32_t messageID, const MessageArgument& argument)
{
    if (IsGuardedAsset() || GetInstance() == nullptr || GetMessageHandler() == nullptr)
        return;
    const ScriptingMethod method = GetMethod(kScriptMessageFirstEngineMessage + messageID);
    if (method.IsNull())
        return;
    const MessageDefinition definition = GetMessageHandler()->GetMessageDefinition(messageID);
    // A disabled behaviour still receives messages, except those whose definition asks to skip it.
    if (!GetEnabled() && (definition.options & kSkipDisabledBehaviours) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.target = GetInstance();
    invocation.contextInstanceID = GetInstanceID();
    switch (definition.parameterClassID)
    {
    case kMessageArgumentNone:
        break;
    case kMessageArgumentInt:
        invocation.AddInt(argument.value.intValue);
        break;
    case kMessageArgumentBool:
        // Bools travel in the integer member; any value but 0 is true.
        invocation.AddBoolean(argument.value.intValue != 0);
        break;
    case kMessageArgumentFloat:
        invocation.AddFloat(argument.value.floatValue);
        break;
    case kMessageArgumentScriptObject:
    {
        const ScriptingObject object = static_cast<ScriptingObject>(argument.scriptObject);
        // The sender chose the object without knowing the script's parameter type. A mismatch is
        // reported here, before the object can reach a method that expects another class; null is
        // passed on unchecked.
        ScriptingClass const expected = ScriptingTypeGetClass(ScriptingMethodGetParameterType(method, 0));
        if (object != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), expected))
        {
            ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                           ScriptingMethodGetName(method), ScriptingClassGetName(expected),
                                           ScriptingClassGetName(ScriptingObjectGetClass(object))),
                              GetInstanceID());
            return;
        }
        invocation.AddObject(object);
        break;
    }
    // The managed collision object is built here, after a receiving method was found, so
    // behaviours without one cost no allocation. Without the physics module or a contact record
    // the message is dropped.
    case kMessageArgumentCollision:
    {
        IPhysics* const physics = GetIPhysics();
        if (physics == nullptr || argument.value.pointerValue == nullptr)
            return;
        invocation.AddObject(
            physics->CreateCollisionObject(*static_cast<const ContactRecord*>(argument.value.pointerValue)));
        break;
    }
    case kMessageArgumentCollision2D:
    {
        IPhysics2D* const physics = GetIPhysics2D();
        if (physics == nullptr || argument.value.pointerValue == nullptr)
            return;
        invocation.AddObject(
            physics->CreateCollision2DObject(*static_cast<const ContactRecord2D*>(argument.value.pointerValue)));
        break;
    }
    // The remaining parameter class IDs denote engine objects, which are passed as their managed
    // wrappers.
    default:
        invocation.AddObject(GetOrCreateScriptingWrapper(static_cast<Object*>(argument.value.pointerValue)));
        break;
    }
    ScriptingException exception = nullptr;
    const ScriptingObject result = invocation.Invoke(&exception);
    // Lets a message method be written as a coroutine: a returned enumerator is started on this
    // behaviour.
    if (exception == nullptr && result != nullptr)
        StartCoroutineIfEnumerator(method, result);
}

// Sends the disable messages before an unload and returns whether the object still exists, so
// false means that a script destroyed it meanwhile. Without a script or an instance, and for
// ordinary behaviours, nothing is sent and the answer is true.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    MonoScript* const script = GetScript();
    if (script == nullptr || GetInstance() == nullptr)
        return true;
    // The same test as in PostLoadSetup, so the objects that got OnEnable there get OnDisable
    // here.
    const bool stateMachineShared = m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() &&
                                    (m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent());
    if (GetScriptKind() != kScriptKindScriptableObject && !stateMachineShared)
        return true;
    const int32_t instanceID = GetInstanceID();
    CallMethod(GetMethod(kScriptMessageOnDisable));
    if (SurvivedScriptCall(this, instanceID))
        CallMethod(GetMethod(kScriptMessageOnDisableInternal));
    return SurvivedScriptCall(this, instanceID);
}

// Covers the coroutines in this behaviour's list; ended and stopped ones have left it. The
// callback must not start or stop coroutines, because the loop reads the node's next link after
// the call.
void MonoBehaviour::VisitCoroutineEnumerators(void (*visit)(ScriptingObject enumerator, void* userData),
                                              void* userData) const
{
    for (const CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        const ScriptingObject enumerator = static_cast<const Coroutine*>(node)->m_CoroutineEnumerator;
        if (enumerator != nullptr)
            visit(enumerator, userData);
    }
}

// One body serves reading, writing, building type trees and remapping references. The script
// reference comes before the script's fields because, when reading, the instance and class made
// from it determine which fields follow.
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
        // A clone's fields point into the cloned hierarchy, as its built-in
        // references do.
        if ((transfer.GetFlags() & kTransferOptionCloneObject) != 0 && GetInstance() != nullptr)
            TransferScriptFields(transfer, GetInstance(), GetClass(), m_ScriptCache);
    }
    else if (transfer.IsReading())
    {
        // The transfer has already stored the new ID in m_Script, and SetScript returns early if
        // the ID is unchanged and a cache exists. With the member at 0, a non-zero ID differs, so
        // a behaviour that had a script gets a new instance for the one just read.
        const int32_t read = m_Script.GetInstanceID();
        m_Script.SetInstanceID(0);
        SetScript(read);
    }
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer> ||
                  std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                  std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                  std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ||
                  std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Without an instance there is nothing to read the fields from or into, so script and name
        // are the only members transferred here.
        if (GetInstance() != nullptr)
            TransferScriptFields(transfer, GetInstance(), GetClass(), m_ScriptCache);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(MonoBehaviour, "MonoBehaviour", 1)

namespace
{
// This and the following adapters give the behaviour's methods the plain signatures of the script
// hooks. Their casts are unchecked, so callers must pass a MonoBehaviour.
int32_t MonoBehaviourScriptOf(const Object& object)
{
    return static_cast<const MonoBehaviour&>(object).GetScriptInstanceID();
}

MonoScriptCache* MonoBehaviourCacheOf(const Object& object)
{
    return static_cast<const MonoBehaviour&>(object).GetScriptCache();
}

// The last parameter belongs to the hook's signature and is ignored.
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

// The base class has to be known before this one names it as its parent, and the test avoids
// registering it twice.
void MonoBehaviour::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(MonoBehaviour),
                          &ProduceObject<MonoBehaviour>, false);
    // Script calls made directly from the update slots bypass the logging in CallUpdateMessage;
    // their exceptions come back through this function.
    SetBehaviourScriptExceptionLogger(&LogManagerScriptException);
}

void MonoBehaviour::InitializeClass()
{
    // Ties the two names of a renamed field together, so that data stored under the earlier one
    // still finds its field.
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Without a message handler this step is left out, and the hooks below are installed all the
    // same.
    if (GetMessageHandler() != nullptr)
        RegisterAllMessagesHandler(kClassID, &HandleScriptMessage, &CanHandleScriptMessage);
    // The hooks let code that knows only Object reach a behaviour's script. The table starts
    // zeroed, so an entry not assigned here stays null.
    ScriptBehaviourHooks hooks{};
    hooks.getScriptInstanceID = &MonoBehaviourScriptOf;
    hooks.getScriptCache = &MonoBehaviourCacheOf;
    hooks.setScript = &MonoBehaviourSetScript;
    hooks.setScriptingClass = &MonoBehaviourSetClass;
    hooks.callMethodByName = &MonoBehaviourCallByName;
    SetScriptBehaviourHooks(hooks);
    InitializeMonoBehaviourAnimationBinding();
}

// Installs an empty table, so that code which tests a hook after the cleanup finds null instead of
// a function of this class.
void MonoBehaviour::CleanupClass()
{
    SetScriptBehaviourHooks(ScriptBehaviourHooks{});
    CleanupMonoBehaviourAnimationBinding();
}
