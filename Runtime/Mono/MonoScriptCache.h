#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Object;
struct ScriptCommandCache;

// Indices of the fixed entries of a script's message-method table. Entries
// from kScriptMessageFirstEngineMessage on belong to the engine messages (by
// message identifier) that are sent to scripts.
enum ScriptMessageIndex : int
{
    kScriptMessageUpdate = 0,
    kScriptMessageLateUpdate = 1,
    kScriptMessageFixedUpdate = 2,
    kScriptMessageAwake = 3,
    kScriptMessageStart = 4, // cleared when Start is a coroutine
    kScriptMessageMain = 5,  // cleared when Main is a coroutine
    kScriptMessageOnRenderObject = 6,
    kScriptMessageOnEnable = 7,
    kScriptMessageOnDisable = 8,
    kScriptMessageOnDisableInternal = 9,
    kScriptMessageCoroutineStart = 10, // Start, also as a coroutine
    kScriptMessageCoroutineMain = 11,  // Main, also as a coroutine
    kScriptMessageOnRenderImage = 12,
    kScriptMessageOnDrawGizmos = 13,
    kScriptMessageOnGUI = 14,
    kScriptMessageOnValidate = 15,
    kScriptMessageOnSerializeNetworkView = 16,
    kScriptMessageOnNetworkInstantiate = 17,
    kScriptMessageOnDestroy = 18,
    kScriptMessageOnAudioFilterRead = 19,
    kScriptMessageOnDidApplyAnimationProperties = 20,
    kScriptMessageFirstFreeSlot = 21, // 21 to 27: filled by modules at start-up
    kScriptMessageFixedCount = 28,
    kScriptMessageFirstEngineMessage = kScriptMessageFixedCount,
};

// Script kinds; negative values are status codes of classes that cannot back
// a script component.
enum ScriptKind : int
{
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindNotDerived = -2,
    kScriptKindAbstract = -4,
    kScriptKindGeneric = -6,
    kScriptKindClassNotFound = -7,
};

// Decides whether a found method may fill a table entry: the method, or a
// null method after logging why not against the object being set up.
using ScriptMethodCheck = ScriptingMethod (*)(ScriptingMethod method, ScriptingClass klass, Object* owner);
// Receives (method name, method) of every RPC method of every class analysed.
using ScriptRPCRegistrationCallback = void (*)(const char* methodName, ScriptingMethod method);

// What the engine knows of one script class, shared by every script asset and
// behaviour of the class: its kind, the table of message methods it calls,
// validated once with the errors a script author needs, and, once a transfer
// has built them, the script's field command lists. Reference counted (from
// the main and the loading thread): the first count is the creator's, the
// last release frees it; the scripting manager's registry holds one reference
// while others exist.
class MonoScriptCache
{
public:
    // A bare cache of the class (kind "class not found", no method table);
    // GetOrCreate builds the complete one.
    explicit MonoScriptCache(ScriptingClass klass);
    ~MonoScriptCache();
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // The cache of the class, from the registry or built now (errors are
    // logged against owner); returned with a reference for the caller, to be
    // released with Release. Null only when no memory is left.
    static MonoScriptCache* GetOrCreate(ScriptingClass klass, Object* owner);

    void Retain();
    // The last reference frees the cache; the registry's is dropped when only
    // it and the caller's remain.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    ScriptingClass GetClass() const { return m_Class; }
    int GetScriptKind() const { return m_ScriptKind; }
    uint32_t GetNameHash() const { return m_NameHash; }
    bool IsStateMachineBehaviour() const { return m_IsStateMachineBehaviour; }
    bool IsSharedBetweenAnimators() const { return m_SharedBetweenAnimators; }
    // The table entry, a null method when empty or out of range.
    ScriptingMethod GetMethod(const int index) const
    {
        return index >= 0 && index < static_cast<int>(m_Methods.size()) ? m_Methods[index] : ScriptingMethod{};
    }
    int GetMethodCount() const { return static_cast<int>(m_Methods.size()); }
    const ScriptingMethod* GetMethods() const { return m_Methods.data(); }

    // Published once by script-field serialization with a compare-and-swap
    // from null; its lists are read-only from then on.
    std::atomic<ScriptCommandCache*>& GetScriptCommandCacheSlot() { return m_ScriptCommandCache; }

    // The supported-message bits the class's table gives under one message
    // handler generation, kept by the behaviours that ask: generation << 32,
    // kSupportedMessagesKnown and the bits; 0 until first kept.
    static constexpr uint64_t kSupportedMessagesKnown = uint64_t{1} << 31;
    std::atomic<uint64_t>& GetSupportedMessagesSlot() { return m_SupportedMessages; }

    // The message of a status code for a class name ("Unknown" when empty);
    // empty for the valid kinds.
    static EngineString GetStatusMessage(int scriptKind, const char* className);
    // "assembly:namespace:Outer+Inner", or "ClassNotFound" for null.
    static EngineString BuildKey(ScriptingClass klass);
    static uint32_t HashKey(std::string_view key);

    // Fills fixed entry 21 to 27 before any cache is built.
    static void RegisterScriptMessageSlot(int index, ScriptMethodCheck check, const char* name);
    static void SetRPCRegistrationCallback(ScriptRPCRegistrationCallback callback);

    // Called by Release when only one reference besides the caller's is left:
    // drops the registry's reference if it holds one, answering whether it did.
    using RegistryRelease = bool (*)(MonoScriptCache* cache);
    static void SetRegistryRelease(RegistryRelease release);

private:
    static MonoScriptCache* Build(uint32_t nameHash, ScriptingClass klass, Object* owner);
    void BuildMethodTable(Object* owner);

    std::atomic<int> m_ReferenceCount;
    ScriptingClass m_Class;
    dynamic_array<ScriptingMethod> m_Methods;
    int m_ScriptKind;
    uint32_t m_NameHash;
    bool m_IsStateMachineBehaviour;
    bool m_SharedBetweenAnimators;
    std::atomic<ScriptCommandCache*> m_ScriptCommandCache;
    std::atomic<uint64_t> m_SupportedMessages;
};

// A new bare cache (memory label ScriptManager) holding one reference.
MonoScriptCache* CreateMonoScriptCache(ScriptingClass klass);

// Called when a cache is freed, before its memory goes, so that whoever
// published into its slots can take back what it owns there.
using MonoScriptCacheFreedCallback = void (*)(MonoScriptCache& cache);
void SetMonoScriptCacheFreedCallback(MonoScriptCacheFreedCallback callback);

// Checks a method's parameters: exactly count of them, each of class
// System.Object, the expected class or one of its base classes. The method,
// or a null method after logging the error against the object.
ScriptingMethod ScriptMethodCheckParameters(ScriptingMethod method, ScriptingClass klass,
                                            const ScriptingClass* expectedClasses, int count, Object* owner);
