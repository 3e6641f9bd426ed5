#pragma once

#include <cstdint>
#include <string>

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Support/InternalCallStandIn.h"

// The scene manager's loads, played by the test: the load it was asked for
// (a name, or an index with the name null) and the progress, end and
// activation the test sets. One stand-in for every test of the program: an
// extern binds once per process.
struct SceneLoadStandIn
{
    static inline int32_t requested = -1;
    static inline int32_t requests = 0;
    static inline bool additive = true;
    static inline bool nextFrame = false;
    static inline std::string name;
    static inline int32_t activeHandle = 0;
    static inline float progress = 0.0f;
    static inline bool done = false;
    static inline bool allowed = true;

    // Stands in for the calls and forgets earlier tests' loads.
    static void Install()
    {
        StandInInternalCall("DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,"
                            "System.Int32,System.Boolean,System.Boolean)",
                            &Load);
        StandInInternalCall("DerozEngine.AsyncOperation::get_isDone()", &IsDone);
        StandInInternalCall("DerozEngine.AsyncOperation::get_progress()", &Progress);
        StandInInternalCall("DerozEngine.AsyncOperation::get_allowSceneActivation()", &GetAllowed);
        StandInInternalCall("DerozEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)", &SetAllowed);
        StandInInternalCall("DerozEngine.AsyncOperation::InternalDestroy()", &Destroy);
        StandInInternalCall("DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene("
                            "DerozEngine.SceneManagement.Scene&)",
                            &ActiveScene);
        StandInInternalCall("DerozEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)", &BuildIndex);
        name.clear();
        nextFrame = false;
        activeHandle = 0;
        requested = -1;
        requests = 0;
        additive = true;
        progress = 0.0f;
        done = false;
        allowed = true;
    }

    static DerozEngine::AsyncOperation* Load(System::String* const sceneName, const int32_t index,
                                             const bool isAdditive, const bool mustCompleteNextFrame)
    {
        char text[64] = {};
        if (sceneName != nullptr)
            ManagedStringToUtf8(sceneName, text, sizeof(text));
        name = text;
        nextFrame = mustCompleteNextFrame;
        requested = index;
        ++requests;
        additive = isAdditive;
        return ManagedNew<DerozEngine::AsyncOperation>();
    }
    static bool IsDone(DerozEngine::AsyncOperation*) { return done; }
    static float Progress(DerozEngine::AsyncOperation*) { return progress; }
    static bool GetAllowed(DerozEngine::AsyncOperation*) { return allowed; }
    static void SetAllowed(DerozEngine::AsyncOperation*, const bool value) { allowed = value; }
    static void Destroy(DerozEngine::AsyncOperation*) {}
    static void ActiveScene(DerozEngine::SceneManagement::Scene* const scene) { scene->m_Handle = activeHandle; }
    // Handle 7 is the scene at build index 1.
    static int32_t BuildIndex(const int32_t handle) { return handle == 7 ? 1 : -1; }
};
