/*
 * Forwards scene queries, scene loading and playable graph calls to the engine. A scene is only a
 * handle, which goes back to the engine whenever its name or build index is wanted. Both ways of
 * loading a scene, by name and by build index, meet in one internal call that takes both keys. A
 * playable gets its id and its engine counterpart in Construct and gives the counterpart up in
 * Finalize; the calls on inputs, outputs, time and state belong between those two.
 */
#include "Managed/Engine/SceneManager.h"

#include "Managed/Engine/AsyncOperation.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace SceneManagement
{
using System::String;

// Works from the bare handle, so no Scene object is needed. Scene::get_name passes its m_Handle
// here on each call and stores nothing.
String* Scene::GetNameInternal(const int32_t sceneHandle)
{
    return DEROZ_EXTERN(String * (*)(int32_t),
                        "DerozEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle);
}

int32_t Scene::GetBuildIndexInternal(const int32_t sceneHandle)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t),
                        "DerozEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)")(sceneHandle);
}

int32_t SceneManager::get_sceneCountInBuildSettings()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings()")();
}

Scene SceneManager::GetActiveScene()
{
    // Starts with handle 0; the engine then writes the active scene's handle through the pointer.
    Scene scene{};
    DEROZ_EXTERN(void (*)(Scene*), "DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene("
                                   "DerozEngine.SceneManagement.Scene&)")
    (&scene);
    return scene;
}

Scene SceneManager::GetSceneAt(const int32_t index)
{
    // The index is passed on without a range check here, and the result's address follows it as
    // the last argument.
    Scene scene{};
    DEROZ_EXTERN(void (*)(int32_t, Scene*), "DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt("
                                            "System.Int32,DerozEngine.SceneManagement.Scene&)")
    (index, &scene);
    return scene;
}

AsyncOperation* SceneManager::LoadSceneAsync(String* sceneName, const LoadSceneMode mode)
{
    // The name identifies the scene, so -1 fills the place of the build index. Loading "Menu" with
    // Additive passes ("Menu", -1, true, false). The mode shrinks to one flag: a value other than
    // Additive counts as a single load.
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, false);
}

AsyncOperation* SceneManager::LoadSceneAsync(const int32_t sceneBuildIndex, const LoadSceneMode mode)
{
    // Here the build index identifies the scene and the name is null. Index 2 with Single passes
    // (nullptr, 2, false, false).
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode::Additive, false);
}

// Common end of both LoadSceneAsync overloads. They pass false for mustCompleteNextFrame, so a
// caller that wants true has to call this function directly.
AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(String* sceneName, const int32_t sceneBuildIndex,
                                                              const bool isAdditive, const bool mustCompleteNextFrame)
{
    return DEROZ_EXTERN(AsyncOperation * (*)(String*, int32_t, bool, bool),
                        "DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,"
                        "System.Int32,System.Boolean,System.Boolean)")(sceneName, sceneBuildIndex, isAdditive,
                                                                       mustCompleteNextFrame);
}
} // namespace SceneManagement

namespace Experimental::Director
{
void Playable::Construct()
{
    // The id is stored before the engine receives the object, so InstantiateEnginePlayable is
    // called with a playable whose m_UniqueId is already set.
    m_UniqueId = GenerateUniqueId();
    InstantiateEnginePlayable(this);
}

// Counterpart of Construct: it releases what InstantiateEnginePlayable set up for this object. The
// m_UniqueId field keeps its value afterwards, so a non-zero id does not show that the engine side
// still exists.
void Playable::Finalize()
{
    ReleaseEnginePlayable(this);
}

void Playable::InstantiateEnginePlayable(Playable* playable)
{
    DEROZ_EXTERN(void (*)(Playable*), "DerozEngine.Experimental.Director.Playable::InstantiateEnginePlayable("
                                      "DerozEngine.Experimental.Director.Playable)")
    (playable);
}

void Playable::ReleaseEnginePlayable(Playable* playable)
{
    DEROZ_EXTERN(
        void (*)(Playable*),
        "DerozEngine.Experimental.Director.Playable::ReleaseEnginePlayable(DerozEngine.Experimental.Director.Playable)")
    (playable);
}

int32_t Playable::GenerateUniqueId()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Experimental.Director.Playable::GenerateUniqueId()")();
}

// The result is pointer-sized, unlike the 32-bit value from GenerateUniqueId. Storing it in an
// int32_t could cut off the upper half on a 64-bit platform.
intptr_t Playable::GetUniqueIDInternal()
{
    return DEROZ_EXTERN(intptr_t(*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetUniqueIDInternal()")(this);
}

// The engine's boolean answer is returned as it is and nothing is raised here for false, so a
// caller that cares has to look at the result.
bool Playable::SetInputWeightInternal(const int32_t inputIndex, const float weight)
{
    return DEROZ_EXTERN(
        bool (*)(Playable*, int32_t, float),
        "DerozEngine.Experimental.Director.Playable::SetInputWeightInternal(System.Int32,System.Single)")(
        this, inputIndex, weight);
}

float Playable::GetInputWeightInternal(const int32_t index)
{
    return DEROZ_EXTERN(float (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetInputWeightInternal(System.Int32)")(this,
                                                                                                            index);
}

double Playable::get_time()
{
    return DEROZ_EXTERN(double (*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_time()")(this);
}

void Playable::set_time(const double value)
{
    DEROZ_EXTERN(void (*)(Playable*, double), "DerozEngine.Experimental.Director.Playable::set_time(System.Double)")
    (this, value);
}

int32_t Playable::get_state()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_state()")(this);
}

// The signature string declares the parameter as the PlayState enum, which travels here as a plain
// 32-bit integer. The value is not checked on this side.
void Playable::set_state(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Playable*, int32_t),
                 "DerozEngine.Experimental.Director.Playable::set_state(DerozEngine.Experimental.Director.PlayState)")
    (this, value);
}

// The ports follow the order of the playables: first the output port of source, then the input
// port of target. ConnectInternal(a, b, 0, 1) joins output 0 of a to input 1 of b. Both pairs
// share a type, so exchanged arguments would still compile.
bool Playable::ConnectInternal(Playable* source, Playable* target, const int32_t sourceOutputPort,
                               const int32_t targetInputPort)
{
    return DEROZ_EXTERN(
        bool (*)(Playable*, Playable*, int32_t, int32_t),
        "DerozEngine.Experimental.Director.Playable::ConnectInternal(DerozEngine.Experimental.Director.Playable,"
        "DerozEngine.Experimental.Director.Playable,System.Int32,System.Int32)")(source, target, sourceOutputPort,
                                                                                 targetInputPort);
}

// A connection is named from its receiving side alone. The one made by ConnectInternal(a, b, 0, 1)
// is removed with DisconnectInternal(b, 1).
void Playable::DisconnectInternal(Playable* target, const int32_t inputPort)
{
    DEROZ_EXTERN(void (*)(Playable*, int32_t), "DerozEngine.Experimental.Director.Playable::DisconnectInternal("
                                               "DerozEngine.Experimental.Director.Playable,System.Int32)")
    (target, inputPort);
}

int32_t Playable::get_inputCount()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_inputCount()")(this);
}

int32_t Playable::get_outputCount()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_outputCount()")(this);
}

// The port is not compared with get_inputCount here; the engine receives it as given.
Playable* Playable::GetInput(const int32_t inputPort)
{
    return DEROZ_EXTERN(Playable * (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetInput(System.Int32)")(this, inputPort);
}

Playable* Playable::GetOutput(const int32_t outputPort)
{
    return DEROZ_EXTERN(Playable * (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetOutput(System.Int32)")(this, outputPort);
}

System::Array* Playable::GetInputs()
{
    return DEROZ_EXTERN(System::Array * (*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetInputs()")(this);
}

System::Array* Playable::GetOutputs()
{
    return DEROZ_EXTERN(System::Array * (*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetOutputs()")(this);
}

// Unlike GetInputs, which returns an array, this hands the engine a list supplied by the caller.
// The parameter is a plain Object, so the compiler accepts a managed object of another type too.
void Playable::GetInputsInternal(System::Object* list)
{
    DEROZ_EXTERN(void (*)(Playable*, System::Object*),
                 "DerozEngine.Experimental.Director.Playable::GetInputsInternal(System.Object)")
    (this, list);
}

void Playable::GetOutputsInternal(System::Object* list)
{
    DEROZ_EXTERN(void (*)(Playable*, System::Object*),
                 "DerozEngine.Experimental.Director.Playable::GetOutputsInternal(System.Object)")
    (this, list);
}

void Playable::ClearInputs()
{
    DEROZ_EXTERN(void (*)(Playable*), "DerozEngine.Experimental.Director.Playable::ClearInputs()")(this);
}
} // namespace Experimental::Director
} // namespace DerozEngine
