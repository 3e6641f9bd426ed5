/*
 * Runs the scripting glue inside a test scene, with a side table standing in for the fields of a
 * real script component. SetUp registers the managed images, builds the scene, installs the hooks
 * and then lets the MonoManager load the assemblies. From there the glue reaches the side table
 * through the script behaviour hooks, while tests make a script with MakeScript and attach it with
 * AddScriptComponent. TearDown destroys the scene before it clears the table and the hooks,
 * because destroying a component still uses them.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Mono/GlueTestImage.h"

// The script component as these tests need it: its script identifier and
// cache kept beside it, its managed instance made and bound as the real
// class makes it, and the cache released when it is destroyed.
struct FakeScriptComponents
{
    struct State
    {
        int32_t script = 0;
        MonoScriptCache* cache = nullptr;
    };
    static inline std::unordered_map<const Object*, State> states;

    // Gives back the component's cache reference and drops its entry. The key is an address, which
    // a later object may be given again, so a stale entry would hand that object the wrong script
    // and cache.
    static void Released(void*, Object* object, const int eventType)
    {
        if (eventType != kObjectWillBeDestroyedEvent)
            return;
        const auto found = states.find(object);
        if (found == states.end())
            return;
        if (found->second.cache != nullptr)
            found->second.cache->Release();
        states.erase(found);
    }

    // Finds or creates the entry. The destruction event is added only on creation, so each
    // component has one handler per entry. The returned reference stays valid while other entries
    // are added, since unordered_map does not move its elements.
    static State& StateOf(Object& behaviour)
    {
        const auto found = states.find(&behaviour);
        if (found != states.end())
            return found->second;
        behaviour.AddEvent(&Released, nullptr);
        return states[&behaviour];
    }

    // Gives the behaviour a new class: swaps the cache, drops the old instance, then binds the
    // existing instance if one is passed or a new one otherwise.
    static void UseClass(Object& behaviour, ScriptingClass klass, ScriptingObject existing)
    {
        State& state = StateOf(behaviour);
        // The new cache is obtained before the old one is released, so setting the same class
        // again does not let go of the cache in between.
        MonoScriptCache* const cache = MonoScriptCache::GetOrCreate(klass, &behaviour);
        if (state.cache != nullptr)
            state.cache->Release();
        state.cache = cache;
        // Done before the early return, so a behaviour whose new class is unusable is left with no
        // instance instead of one of its former class.
        behaviour.SetCachedScriptingObject(nullptr);
        if (cache == nullptr || cache->GetScriptKind() < 0)
            return;
        ScriptingObject const instance = existing != nullptr ? existing : ScriptingObjectNew(cache->GetClass());
        BindScriptingWrapper(instance, &behaviour);
    }

    // The ID is recorded even when no script is found for it; the behaviour then gets a null
    // class. A null script pointer means the script is looked up by ID, and the object found must
    // be a MonoScript, as the cast does not check.
    static void SetScript(Object& behaviour, const int32_t scriptInstanceID, Object* script)
    {
        StateOf(behaviour).script = scriptInstanceID;
        if (script == nullptr)
            script = Object::IDToPointer(scriptInstanceID);
        const MonoScript* const monoScript = static_cast<const MonoScript*>(script);
        UseClass(behaviour, monoScript != nullptr ? monoScript->GetClass() : nullptr, nullptr);
    }

    // Reads without creating an entry, unlike StateOf: an object that was never given a script
    // answers 0.
    static int32_t ScriptOf(const Object& behaviour)
    {
        const auto found = states.find(&behaviour);
        return found != states.end() ? found->second.script : 0;
    }

    static MonoScriptCache* CacheOf(const Object& behaviour)
    {
        const auto found = states.find(&behaviour);
        return found != states.end() ? found->second.cache : nullptr;
    }

    static void Install()
    {
        // Value-initialised, so any hook not set below stays null.
        ScriptBehaviourHooks hooks{};
        hooks.getScriptInstanceID = &ScriptOf;
        hooks.getScriptCache = &CacheOf;
        hooks.setScript = &SetScript;
        hooks.setScriptingClass = &UseClass;
        SetScriptBehaviourHooks(hooks);
    }
};

// Registers the glue's classes together, as the single class info callback given for MonoManager
// in RegisterTestClasses.
inline void RegisterScriptingGlueClasses()
{
    NamedObject::RegisterClassInfo();
    TextAsset::RegisterClassInfo();
    MonoScript::RegisterClassInfo();
    MonoManager::RegisterClassInfo();
}

// A scene with the scripting glue running: the test images loaded by a
// MonoManager ("DerozEngine.dll", "Assembly-CSharp.dll"), a delayed-call
// manager, wrappers made through the class tables, and fake script components.
class ScriptingGlueTest : public SceneObjectTest
{
protected:
    // The order matters: the images must exist before PostLoadSetup loads them by name, and the
    // hooks must be in place before the managers and scripts are made.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        GlueTests::RegisterGlueTestImages();
        RegisterExtraTestImages();
        SceneObjectTest::SetUp();
        InstallObjectScriptingHooks();
        FakeScriptComponents::Install();

        m_DelayedCalls = Create<DelayedCallManager>(DelayedCallManager::kClassID);
        SetManagerInContext(kDelayedCallManager, m_DelayedCalls);
        m_MonoManager = Create<MonoManager>(MonoManager::kClassID);
        m_MonoManager->SetAssemblyNames(AssemblyNames());
        SetManagerInContext(kMonoManager, m_MonoManager);
        // The stand-in engine API lacks most of the core table: its messages
        // are not what these tests look at.
        LogCapture quiet;
        m_MonoManager->PostLoadSetup(4);
    }

    void TearDown() override
    {
        // Destroying the scene first lets Released give back each cache; clearing the table
        // earlier would lose the only pointers to them.
        SceneObjectTest::TearDown();
        FakeScriptComponents::states.clear();
        // The hooks are process-wide, so empty sets are put back to keep this fixture's functions
        // out of later tests.
        SetScriptBehaviourHooks(ScriptBehaviourHooks{});
        SetScriptingWrapperHooks(ScriptingWrapperHooks{});
        SetSerializedScriptHooks(SerializedScriptHooks{});
        SetScriptingObjectModelHooks(ScriptingObjectModelHooks{});
        SetStackTraceUtilityMethods(StackTraceUtilityMethods{});
        SetLogPreprocessCallback(nullptr);
        CleanupScriptingClassesCallbacks();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(MonoManager::kClassID, &RegisterScriptingGlueClasses, nullptr, nullptr, nullptr);
    }

    // Images of a test's own scripts, registered after the stand-in engine
    // image they derive from, and the assemblies the MonoManager loads.
    virtual void RegisterExtraTestImages() {}
    virtual std::vector<const char*> AssemblyNames() const { return {"DerozEngine.dll", "Assembly-CSharp.dll"}; }

    static ScriptingClass ScriptClass(const char* nameSpace, const char* name)
    {
        return ScriptingFindClass("Assembly-CSharp.dll", nameSpace, name);
    }

    // A registered script asset for the class, resolved.
    MonoScript* MakeScript(const char* className, const char* nameSpace = "")
    {
        MonoScript* const script = Create<MonoScript>(MonoScript::kClassID);
        script->Init("", className, nameSpace, "Assembly-CSharp.dll", false);
        script->PostLoadSetup(4);
        return script;
    }

    // A script component on a new game object, its script set.
    Object* AddScriptComponent(Deroz::GameObject& gameObject, const MonoScript& script)
    {
        Deroz::Component* const behaviour = FakeAddComponent(gameObject, kMonoBehaviourClassID);
        // With a null pointer SetScript finds the script by its instance ID, so this also
        // exercises that lookup.
        FakeScriptComponents::SetScript(*behaviour, script.GetInstanceID(), nullptr);
        return behaviour;
    }

    // Counts log entries, not occurrences: an entry holding the text twice counts once.
    static int CountContaining(const LogCapture& log, const std::string& text)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.Entries())
        {
            if (entry.text.find(text) != std::string::npos)
                ++count;
        }
        return count;
    }

    DelayedCallManager* m_DelayedCalls = nullptr;
    MonoManager* m_MonoManager = nullptr;
};
