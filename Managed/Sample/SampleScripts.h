#pragma once

#include <cstdint>
#include <string>

#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine
{
class Material;
} // namespace DerozEngine

// The scripts of the sample level ("DerozSample.dll"): what runs when the
// level loads, and a behaviour on each of its root objects that updates every
// frame and runs a coroutine over the first frames. They report through the
// engine log.
namespace DerozSample
{
// The run-on-load methods the level's settings list.
class LevelBoot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void EngineBeforeSceneLoad();
    static void BeforeSceneLoad();
    static void BeforeSceneLoadSecond();
    static void EngineAfterSceneLoad();
    static void AfterSceneLoad();
};

class LevelProbe : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Awake();
    System::Collections::IEnumerator* Start() { return StartBody(); }
    void Update() { ++m_Updates; }
    void OnDestroy();
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

    // Frames seen; the first instance field.
    int32_t m_Updates;

private:
    ManagedIterator StartBody();
};

// Reports, each frame with touches and the first frame after, the touch
// count and every touch as scripts read them.
class InputProbe : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Update();

    // Frames seen and the touch count of the last one.
    int32_t m_Frames;
    int32_t m_LastTouchCount;
};

// Reports the pointer presses, releases and clicks its object receives, as
// "TapProbe <object>:<event>".
class TapProbe final : public DerozEngine::MonoBehaviour,
                       public DerozEngine::EventSystems::IPointerDownHandler,
                       public DerozEngine::EventSystems::IPointerUpHandler,
                       public DerozEngine::EventSystems::IPointerClickHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnPointerDown(DerozEngine::EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(DerozEngine::EventSystems::PointerEventData* eventData) override;
    void OnPointerClick(DerozEngine::EventSystems::PointerEventData* eventData) override;

private:
    void ReportEvent(const std::string& event);
};

// Reports the mouse messages the engine sends its object (from a touch
// driving the mouse), as "MouseProbe <object>:<message>".
class MouseProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseUpAsButton();

private:
    void ReportMessage(const char* message);
};

// Reports, each frame its particle system holds particles, how many it
// holds, the lowest one's height and how many of them rise, as "SparkProbe
// <count> <lowest y> <rising>".
class SparkProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void LateUpdate();
};

// The resources level's camera script: loads the material "Materials/Tint"
// and the sprite "Sprites/Ship" from the resource table, shows the sprite on
// a new game object left of the middle, and after the camera has rendered
// draws a quad with the material on the right.
class ResourcesProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Start();
    void OnPostRender();

    // Null until loaded, or when the table lacks it.
    DerozEngine::Material* m_Tint;
};

// Registers the image once, after the engine's and the UI toolkit's.
void RegisterSampleScripts();
} // namespace DerozSample
