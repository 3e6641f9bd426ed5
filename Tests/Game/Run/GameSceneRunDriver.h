#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedString.h"

struct ManagedImage;

namespace DerozGameRun
{
// The common part of the run drivers that play the game scene for a stage
// run: each is installed before the first scene on a host of its own that
// outlives the scene loads, and counts the frames of each game scene it
// sees.
class GameSceneRunDriver : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kGameScene = 3;

    // Frames of the current game scene, its own included.
    int32_t m_Frame;
    int32_t m_SceneHandle;

protected:
    // A host named name, kept across scene loads, with a driver of class T.
    template <class T>
    static void InstallOn(const char* const name)
    {
        DerozEngine::GameObject* const host = DerozEngine::GameObject::New(System::String::NewUtf8(name));
        host->AddComponent<T>();
        DerozEngine::Object::DontDestroyOnLoad(host);
    }

    // Counts this frame when the game scene is the active one and answers
    // whether it is; a game scene not seen before starts the count at 1 and
    // sets entered.
    bool CountGameSceneFrame(bool& entered);

    // The managers' object, which is the player's; null without one.
    static DerozEngine::GameObject* PlayerObject();
    // Whether the scene controller is in its playing state.
    static bool Playing();
};

// Adds the base class to the harness's image, before the drivers that
// derive from it.
void RegisterGameSceneRunDriver(ManagedImage* image);
} // namespace DerozGameRun
