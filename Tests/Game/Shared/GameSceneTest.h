/*
 * Runs game scripts on the engine's player loop with a clock the test moves by hand. SetUp loads
 * the assemblies and routes both the scripts' time calls and the engine's time hooks to Clock, so
 * the two sides agree on the time. Helpers then build objects, scripts, controls and clips, and
 * Step advances the clock before running one frame of callbacks. Clock is static and outlives a
 * test, which is why SetUp resets it.
 */
#pragma once

#include <string>

#include "Game/DerozGameImage.h"
#include "GameResourcesStandIn.h"
#include "Managed/Engine/Core/Time.h"
#include "PulledAudioTest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "SoundLayerTestSupport.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

// The game's scripts in a scene on the engine's scheduler, bindings and
// audio (a kit rendering only when pulled), with a clock the test steps:
// 0.02 s a frame, game time scaled by the time scale.
class GameSceneTest : public PulledAudioTest<EngineScriptingTest>
{
public:
    struct Clock
    {
        static inline double gameTime = 0.0;
        static inline double realTime = 0.0;
        static inline float scale = 1.0f;
        static inline float delta = 0.0f;
        static inline float unscaledDelta = 0.0f;
        static inline int frame = 0;
        static double Now() { return gameTime; }
        static int Frame() { return frame; }
        static float Time() { return static_cast<float>(gameTime); }
        static float Delta() { return delta; }
        static float UnscaledDelta() { return unscaledDelta; }
        static float Scale() { return scale; }
        static void SetScale(const float value) { scale = value; }
    };

protected:
    GameSceneTest() : PulledAudioTest("game_scene_tone.wav") {}

    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozGameImage();
        PulledAudioTest::SetUp();
        // LoadAssemblies takes no arguments, so the names have to be set before it. AddGameScript
        // and AddUIScript look up their classes in DerozGame.dll and DerozEngine.UI.dll, which
        // must therefore be in this list.
        m_MonoManager->SetAssemblyNames(
            {"DerozEngine.dll", "EngineTestScripts.dll", "DerozEngine.UI.dll", "DerozGame.dll"});
        m_MonoManager->LoadAssemblies();
        GameResourcesStandIn::Install();
        // An extern binds once per process, so these must be functions that stay valid from one
        // test to the next.
        StandInInternalCall("DerozEngine.Time::get_time()", &Clock::Time);
        StandInInternalCall("DerozEngine.Time::get_deltaTime()", &Clock::Delta);
        StandInInternalCall("DerozEngine.Time::get_unscaledDeltaTime()", &Clock::UnscaledDelta);
        StandInInternalCall("DerozEngine.Time::get_timeScale()", &Clock::Scale);
        StandInInternalCall("DerozEngine.Time::set_timeScale(System.Single)", &Clock::SetScale);
        // A scale of 0 left by an earlier test would otherwise freeze game time in this one.
        Clock::gameTime = 0.0;
        Clock::realTime = 0.0;
        Clock::scale = 1.0f;
        Clock::delta = 0.0f;
        Clock::unscaledDelta = 0.0f;
        Clock::frame = 0;
        // The same Now fills the three time hooks, so all of them follow scaled game time.
        SetGameTimeHooks(GameTimeHooks{&Clock::Now, &Clock::Now, &Clock::Now, &Clock::Frame});
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterGameSceneTestClasses, &MonoBehaviour::InitializeClass, nullptr,
                               &MonoBehaviour::CleanupClass);
        RegisterClassCallbacks(::UI::CanvasGroup::kClassID, &::UI::CanvasGroup::RegisterClassInfo,
                               &::UI::CanvasGroup::InitializeClass, nullptr, nullptr);
    }

    static void RegisterGameSceneTestClasses()
    {
        RegisterEngineTestClasses();
        AudioManager::RegisterClassInfo();
        AudioListener::RegisterClassInfo();
        AudioSource::RegisterClassInfo();
        AudioClip::RegisterClassInfo();
    }

    // A game script (namespace Game, Framework or Gameplay) added as code adds one.
    template <class T>
    static T* AddGameScript(Deroz::GameObject& gameObject, const char* nameSpace, const char* className)
    {
        // The behaviour is attached to its object before it gets a class and is set up, so the
        // script has its owner from the start. The cast at the end is unchecked: T must be the
        // type that nameSpace and className name.
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("DerozGame.dll", nameSpace, className), nullptr);
        behaviour->PostLoadSetup(4);
        return static_cast<T*>(behaviour->GetInstance());
    }

    // An active game object with a rect transform, under the parent when given.
    static Deroz::GameObject* MakeRect(const char* name, Deroz::GameObject* parent = nullptr)
    {
        Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        // The rect transform comes before SetParent, which needs one on the child, and activation
        // comes last, when component and parent are in place.
        FakeAddComponent(*gameObject, ::UI::RectTransform::kClassID);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent), false);
        gameObject->Activate();
        return gameObject;
    }

    // A UI toolkit script (class of DerozEngine.UI) added to the object.
    template <class T>
    static T* AddUIScript(Deroz::GameObject& gameObject, const char* className)
    {
        // Takes the same steps in the same order as AddGameScript, and its cast is just as
        // unchecked.
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("DerozEngine.UI.dll", "DerozEngine.UI", className), nullptr);
        behaviour->PostLoadSetup(4);
        return static_cast<T*>(behaviour->GetInstance());
    }

    // A UI toolkit control on an active rect of its own.
    template <class T>
    static T* AddUIControl(const char* name, const char* className)
    {
        return AddUIScript<T>(*MakeRect(name), className);
    }

    // The using-declaration makes kRate a public member here, so MakeToneClip can read it without
    // deriving from SoundLayerTest.
    struct ToneRate : SoundLayerTest
    {
        using SoundLayerTest::kRate;
    };

    // A 0.1 s clip of the test's tone file.
    ::AudioClip* MakeToneClip()
    {
        ::AudioClip* const clip = Create<::AudioClip>(::AudioClip::kClassID);
        // The clip is described by hand instead of being imported, so these values have to agree
        // with the file m_Wav names: one channel at kRate.
        clip->m_Channels = 1;
        clip->m_Frequency = ToneRate::kRate;
        clip->m_Length = 0.1f;
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        clip->m_CompressionFormat = 0;
        clip->m_PreloadAudioData = true;
        clip->m_Resource.m_Source = m_Wav.c_str();
        clip->m_SubsoundIndex = 0;
        return clip;
    }

    // The cast is unchecked, so Managed must match the object's own type.
    template <class Managed>
    static Managed* WrapperOf(Object* object)
    {
        return static_cast<Managed*>(GetOrCreateScriptingWrapper(object));
    }

    // Destroys every hierarchy from its root: a group must not tell a child's
    // text that is already gone.
    static void DestroyRootHierarchies()
    {
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            auto* const gameObject = static_cast<Deroz::GameObject*>(object);
            if (gameObject->QueryTransform() != nullptr && TransformOf(*gameObject).GetParent() == nullptr)
                DestroyGameObjectHierarchy(*gameObject);
        }
    }

    // One frame of the player loop on the test clock.
    void Step()
    {
        // The clock moves first, so callbacks see the new frame's times. At scale 0.5 delta is
        // 0.01 while unscaledDelta stays 0.02.
        ++Clock::frame;
        Clock::delta = 0.02f * Clock::scale;
        Clock::unscaledDelta = 0.02f;
        Clock::gameTime += Clock::delta;
        Clock::realTime += 0.02;
        ++EngineTestClock::frame;
        // Delayed calls run between the manager updates, each time with the mask for that point of
        // the frame. Fixed update runs exactly once per Step, whatever the time scale, and the
        // dynamic mask runs twice: after Update and after LateUpdate.
        m_DelayedCalls->Update(kRunStartupFrame);
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        GetLateBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        m_DelayedCalls->Update(kEndOfFrame);
    }

    // Frames until the game clock has passed the given seconds.
    void StepFor(const double seconds)
    {
        // The small slack absorbs rounding. Five steps of 0.02f add up to slightly less than 0.1,
        // so StepFor(0.1) would otherwise take a sixth. The seconds are game time, so the time
        // scale must be above zero for the loop to get there.
        const double until = Clock::gameTime + seconds - 1e-6;
        while (Clock::gameTime < until)
            Step();
    }
};
