#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Array;
class String;
} // namespace System

namespace DerozEngine
{
class AsyncOperation;

namespace SceneManagement
{
// A loaded scene, named by the engine's 32-bit handle.
struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    System::String* get_name() const { return GetNameInternal(m_Handle); }
    int32_t get_buildIndex() const { return GetBuildIndexInternal(m_Handle); }

    static System::String* GetNameInternal(int32_t sceneHandle);
    static int32_t GetBuildIndexInternal(int32_t sceneHandle);
};

enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

// The loaded scenes and scene loading; all static.
class SceneManager final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t get_sceneCountInBuildSettings();
    static Scene GetActiveScene();
    static Scene GetSceneAt(int32_t index);
    // Null when the scene is neither in the build settings nor in a loaded
    // asset bundle (the engine logs it).
    static AsyncOperation* LoadSceneAsync(System::String* sceneName, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
};
} // namespace SceneManagement

namespace Experimental::Director
{
// A node of the director's playable graph; the engine's node is the first
// field, made by InstantiateEnginePlayable and freed by ReleaseEnginePlayable.
class Playable : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor.
    void Construct();
    void Finalize() override;

    static void InstantiateEnginePlayable(Playable* playable);
    static void ReleaseEnginePlayable(Playable* playable);
    static int32_t GenerateUniqueId();
    intptr_t GetUniqueIDInternal();
    bool SetInputWeightInternal(int32_t inputIndex, float weight);
    float GetInputWeightInternal(int32_t index);
    double get_time();
    void set_time(double value);
    int32_t get_state();
    void set_state(int32_t value);
    static bool ConnectInternal(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void DisconnectInternal(Playable* target, int32_t inputPort);
    int32_t get_inputCount();
    int32_t get_outputCount();
    Playable* GetInput(int32_t inputPort);
    Playable* GetOutput(int32_t outputPort);
    System::Array* GetInputs();
    System::Array* GetOutputs();
    void GetInputsInternal(System::Object* list);
    void GetOutputsInternal(System::Object* list);
    void ClearInputs();

    void* m_Ptr;
    int32_t m_UniqueId;
};
} // namespace Experimental::Director
} // namespace DerozEngine
