#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Mono/EngineTestScripts.h"
#include "Tests/Support/InternalCallStandIn.h"

// The clock the delayed calls read: one frame of 1/50 s per RunFrame.
struct EngineTestClock
{
    static inline double time = 0.0;
    static inline int frame = 0;
    static double Now() { return time; }
    static int Frame() { return frame; }
};

inline void RegisterEngineTestClasses()
{
    // Before the scene classes: the real script component under 114.
    MonoBehaviour::RegisterClassInfo();
    NamedObject::RegisterClassInfo();
    TextAsset::RegisterClassInfo();
    MonoScript::RegisterClassInfo();
    MonoManager::RegisterClassInfo();
}

// A scene running the real engine API image and the test scripts: internal
// calls registered, a MonoManager over both images, the script component
// services installed, a delayed-call manager on the test clock.
class EngineScriptingTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        EngineTestScripts::RegisterEngineTestScripts();
        RegisterAllInternalCallsOnce();
        SceneObjectTest::SetUp();
        InstallObjectScriptingHooks();
        InstallScriptComponentServices();
        EngineTestClock::time = 0.0;
        EngineTestClock::frame = 0;
        SetGameTimeHooks(GameTimeHooks{&EngineTestClock::Now, &EngineTestClock::Now, &EngineTestClock::Now,
                                       &EngineTestClock::Frame});
        SetTagNameLookup(
            [](const char* name) -> int32_t
            {
                const std::string tag = name;
                return tag == "Untagged" ? 0 : tag == "Player" ? 6 : -1;
            });

        m_DelayedCalls = Create<DelayedCallManager>(DelayedCallManager::kClassID);
        SetManagerInContext(kDelayedCallManager, m_DelayedCalls);
        m_MonoManager = Create<MonoManager>(MonoManager::kClassID);
        m_MonoManager->SetAssemblyNames({"DerozEngine.dll", "EngineTestScripts.dll"});
        SetManagerInContext(kMonoManager, m_MonoManager);
        {
            // The engine API here has only the classes these tests use: the
            // core table's messages about the others are not looked at.
            LogCapture quiet;
            m_MonoManager->PostLoadSetup(4);
        }
        EngineTestScripts::gEvents.clear();
        EngineTestScripts::Lifecycle::s_ThrowInAwake = false;
        EngineTestScripts::Lifecycle::s_OnUpdate = nullptr;
        s_Test = this;
    }

    void TearDown() override
    {
        SceneObjectTest::TearDown();
        UninstallScriptComponentServices();
        SetTagNameLookup(nullptr);
        SetScriptBehaviourHooks(ScriptBehaviourHooks{});
        SetScriptingWrapperHooks(ScriptingWrapperHooks{});
        SetSerializedScriptHooks(SerializedScriptHooks{});
        SetScriptingObjectModelHooks(ScriptingObjectModelHooks{});
        SetStackTraceUtilityMethods(StackTraceUtilityMethods{});
        SetLogPreprocessCallback(nullptr);
        CleanupScriptingClassesCallbacks();
        s_Test = nullptr;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterEngineTestClasses, &MonoBehaviour::InitializeClass, nullptr,
                               &MonoBehaviour::CleanupClass);
    }

    static ScriptingClass ScriptClass(const char* name)
    {
        return ScriptingFindClass("EngineTestScripts.dll", "", name);
    }

    // A script component of the class on the game object, set up as code
    // adds one: Awake and OnEnable run here when the game object is active.
    static MonoBehaviour* AddScript(Deroz::GameObject& gameObject, const char* className)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptClass(className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    template <class T>
    static T* ManagedOf(const MonoBehaviour& behaviour)
    {
        return static_cast<T*>(behaviour.GetInstance());
    }

    // One frame in the player loop's order: the start-up delayed calls, one
    // fixed step and its delayed pass, Update, the dynamic delayed calls,
    // LateUpdate, the dynamic delayed calls again, the end-of-frame pass.
    void RunFrame()
    {
        ++EngineTestClock::frame;
        EngineTestClock::time += 0.02;
        EngineTestScripts::Record("frame " + std::to_string(EngineTestClock::frame));
        m_DelayedCalls->Update(kRunStartupFrame);
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        GetLateBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        m_DelayedCalls->Update(kEndOfFrame);
    }

    static std::vector<std::string>& Events() { return EngineTestScripts::gEvents; }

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
    static inline EngineScriptingTest* s_Test = nullptr;
};
