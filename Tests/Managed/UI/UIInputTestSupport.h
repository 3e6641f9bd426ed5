#pragma once

#include <string>
#include <vector>

#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"
#include "Tests/Support/UIInputTimeline.h"

class InputManager;
class TimeManager;

// A control that records the pointer, selection and navigation events it
// handles as "<tag>:<event>"; a click also records its click count.
class UIPointerRecorder : public DerozEngine::EventSystems::UIBehaviour,
                          public DerozEngine::EventSystems::IPointerEnterHandler,
                          public DerozEngine::EventSystems::IPointerExitHandler,
                          public DerozEngine::EventSystems::IPointerDownHandler,
                          public DerozEngine::EventSystems::IPointerUpHandler,
                          public DerozEngine::EventSystems::IPointerClickHandler,
                          public DerozEngine::EventSystems::ISelectHandler,
                          public DerozEngine::EventSystems::IDeselectHandler,
                          public DerozEngine::EventSystems::IUpdateSelectedHandler,
                          public DerozEngine::EventSystems::IMoveHandler,
                          public DerozEngine::EventSystems::ISubmitHandler,
                          public DerozEngine::EventSystems::ICancelHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnPointerEnter(DerozEngine::EventSystems::PointerEventData*) override { Record("enter"); }
    void OnPointerExit(DerozEngine::EventSystems::PointerEventData*) override { Record("exit"); }
    void OnPointerDown(DerozEngine::EventSystems::PointerEventData*) override { Record("down"); }
    void OnPointerUp(DerozEngine::EventSystems::PointerEventData*) override { Record("up"); }
    void OnPointerClick(DerozEngine::EventSystems::PointerEventData* eventData) override;
    void OnSelect(DerozEngine::EventSystems::BaseEventData*) override { Record("select"); }
    void OnDeselect(DerozEngine::EventSystems::BaseEventData*) override { Record("deselect"); }
    void OnUpdateSelected(DerozEngine::EventSystems::BaseEventData*) override { Record("updateSelected"); }
    void OnMove(DerozEngine::EventSystems::AxisEventData* eventData) override;
    void OnSubmit(DerozEngine::EventSystems::BaseEventData*) override { Record("submit"); }
    void OnCancel(DerozEngine::EventSystems::BaseEventData*) override { Record("cancel"); }

    void Record(const std::string& event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag; // set by the test right after creation
};

// A scroll item: drag, drop and scroll, and no click.
class UIDragRecorder : public DerozEngine::EventSystems::UIBehaviour,
                       public DerozEngine::EventSystems::IInitializePotentialDragHandler,
                       public DerozEngine::EventSystems::IBeginDragHandler,
                       public DerozEngine::EventSystems::IDragHandler,
                       public DerozEngine::EventSystems::IEndDragHandler,
                       public DerozEngine::EventSystems::IDropHandler,
                       public DerozEngine::EventSystems::IScrollHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnInitializePotentialDrag(DerozEngine::EventSystems::PointerEventData*) override { Record("potentialDrag"); }
    void OnBeginDrag(DerozEngine::EventSystems::PointerEventData*) override { Record("beginDrag"); }
    void OnDrag(DerozEngine::EventSystems::PointerEventData*) override { Record("drag"); }
    void OnEndDrag(DerozEngine::EventSystems::PointerEventData*) override { Record("endDrag"); }
    void OnDrop(DerozEngine::EventSystems::PointerEventData*) override { Record("drop"); }
    void OnScroll(DerozEngine::EventSystems::PointerEventData*) override { Record("scroll"); }

    void Record(const std::string& event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag;
};

// Hits the objects whose screen rectangle holds the pointer; an object added
// later lies in front.
class UIRectRaycaster final : public DerozEngine::EventSystems::BaseRaycaster
{
    DEROZ_MANAGED_CLASS()

public:
    struct Target
    {
        Deroz::GameObject* gameObject;
        float left, bottom, right, top;
    };

    void Raycast(DerozEngine::EventSystems::PointerEventData* eventData,
                 System::Collections::Generic::List<DerozEngine::EventSystems::RaycastResult>* results) override;
    DerozEngine::Camera* get_eventCamera() override { return nullptr; }

    static inline std::vector<Target> s_Targets;
};

// The UI scene with an input manager, a time manager and an input timeline
// installed: Step runs one display frame of the timeline through the
// behaviour updates.
class UIInputSceneTest : public UISceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterTestClasses() override;

    // One frame; the frame's events (without the frame marker).
    std::vector<std::string> Step();
    // The frames up to the time (inclusive); their events.
    std::vector<std::string> RunUntil(double time);

    // An event system with a standalone module and a rect raycaster, on one
    // object; the module activates in the first frame.
    DerozEngine::EventSystems::StandaloneInputModule* MakeEventSystem();
    // An object hit in the screen rectangle (pixels, origin bottom left).
    Deroz::GameObject& MakeTarget(const char* name, float left, float bottom, float right, float top);
    UIPointerRecorder* AddPointerRecorder(Deroz::GameObject& gameObject, char tag);
    UIDragRecorder* AddDragRecorder(Deroz::GameObject& gameObject, char tag);

    UIInputTimeline m_Timeline;
    DerozEngine::EventSystems::EventSystem* m_EventSystem = nullptr;
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
};
