/*
 * Drives the event system in tests with scripted input, a controlled clock and rectangles that
 * stand in for graphics. SetUp creates the input and time managers and installs the timeline; Step
 * then runs one frame and returns what the recorders logged, and RunUntil repeats that up to a
 * given time. MakeTarget adds a rectangle to the static list that UIRectRaycaster searches, so a
 * pointer position leads to a game object and from there to the recorders on it.
 */
#include "Tests/Managed/UI/UIInputTestSupport.h"

#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace DerozEngine::EventSystems;

namespace
{
// One callback for both managers, hung on the input manager's entry in RegisterTestClasses; the
// time manager has no entry of its own there.
void RegisterInputTestClasses()
{
    InputManager::RegisterClassInfo();
    TimeManager::RegisterClassInfo();
}

const char* MoveDirectionName(const MoveDirection direction)
{
    static const char* const kNames[] = {"Left", "Up", "Right", "Down", "None"};
    // The direction is the array index, so the names must keep the order of the enum and the value
    // must lie between 0 and 4.
    return kNames[static_cast<int>(direction)];
}
} // namespace

void UIPointerRecorder::OnPointerClick(PointerEventData* eventData)
{
    // A second click in a row, with the count at 2, is recorded as "click 2".
    Record("click " + std::to_string(eventData->get_clickCount()));
}

void UIPointerRecorder::OnMove(AxisEventData* eventData)
{
    Record(std::string("move ") + MoveDirectionName(eventData->get_moveDir()));
}

// Reports every target under the pointer, not just the topmost, and leaves the choice to the
// caller.
void UIRectRaycaster::Raycast(PointerEventData* eventData, System::Collections::Generic::List<RaycastResult>* results)
{
    const DerozEngine::Vector2 position = eventData->get_position();
    for (size_t index = 0; index < s_Targets.size(); ++index)
    {
        const Target& target = s_Targets[index];
        // Left and bottom edges belong to the target, right and top do not. For a target from 0 to
        // 100, x = 0 hits and x = 100 misses, so of two targets that meet at 100 only the right
        // one is hit there.
        if (position.x < target.left || position.x >= target.right || position.y < target.bottom ||
            position.y >= target.top)
            continue;
        RaycastResult result{};
        result.m_GameObject = static_cast<DerozEngine::GameObject*>(GetOrCreateScriptingWrapper(target.gameObject));
        result.module = this;
        // The depth is the position in the target list, so a target made later counts as deeper in
        // draw order.
        result.depth = static_cast<int32_t>(index);
        result.screenPosition = position;
        // The index counts the results already in the list, including those from other raycasters.
        // If targets 0 and 2 are hit and the list was empty, their depths are 0 and 2 but their
        // indexes 0 and 1.
        result.index = static_cast<float>(results->get_Count());
        results->Add(result);
    }
}

void UIInputSceneTest::RegisterTestClasses()
{
    UISceneTest::RegisterTestClasses();
    RegisterClassCallbacks(InputManager::kClassID, &RegisterInputTestClasses, &InputManager::InitializeClass, nullptr,
                           &InputManager::CleanupClass);
}

void UIInputSceneTest::SetUp()
{
    UISceneTest::SetUp();
    // Registered once and kept: the static class pointer outlives a single test, and the first
    // recorder stands for all three classes.
    if (UIPointerRecorder::s_Class == nullptr)
    {
        ManagedImage* const image = ManagedImageFind("EngineTestScripts");
        RegisterManagedClass<UIPointerRecorder>(image, "", "UIPointerRecorder")
            .Parent(UIBehaviour::s_Class)
            .Interface(IPointerEnterHandler::s_Class)
            .Interface(IPointerExitHandler::s_Class)
            .Interface(IPointerDownHandler::s_Class)
            .Interface(IPointerUpHandler::s_Class)
            .Interface(IPointerClickHandler::s_Class)
            .Interface(ISelectHandler::s_Class)
            .Interface(IDeselectHandler::s_Class)
            .Interface(IUpdateSelectedHandler::s_Class)
            .Interface(IMoveHandler::s_Class)
            .Interface(ISubmitHandler::s_Class)
            .Interface(ICancelHandler::s_Class);
        RegisterManagedClass<UIDragRecorder>(image, "", "UIDragRecorder")
            .Parent(UIBehaviour::s_Class)
            .Interface(IInitializePotentialDragHandler::s_Class)
            .Interface(IBeginDragHandler::s_Class)
            .Interface(IDragHandler::s_Class)
            .Interface(IEndDragHandler::s_Class)
            .Interface(IDropHandler::s_Class)
            .Interface(IScrollHandler::s_Class);
        RegisterManagedClass<UIRectRaycaster>(image, "", "UIRectRaycaster").Parent(BaseRaycaster::s_Class);
    }
    // The list is static and holds pointers to game objects of one test, so it is emptied here and
    // again in TearDown.
    UIRectRaycaster::s_Targets.clear();

    // Each test gets newly created managers, reset before they are put into the context, so engine
    // code that looks them up never meets values from an earlier test.
    m_Input = static_cast<InputManager*>(
        Object::CreateByClassID(InputManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    m_Input->Reset();
    SetManagerInContext(kInputManager, m_Input);
    m_Time = static_cast<TimeManager*>(
        Object::CreateByClassID(TimeManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    m_Time->Reset();
    SetManagerInContext(kTimeManager, m_Time);
    // Installed last, once both managers are in the context, and removed first in TearDown.
    m_Timeline.Install();
}

void UIInputSceneTest::TearDown()
{
    m_Timeline.Uninstall();
    // Taken out of the context before the base tear-down, so that nothing looks up a manager while
    // the scene goes away.
    SetManagerInContext(kTimeManager, nullptr);
    SetManagerInContext(kInputManager, nullptr);
    UISceneTest::TearDown();
    UIRectRaycaster::s_Targets.clear();
}

std::vector<std::string> UIInputSceneTest::Step()
{
    // Entries from before the frame, such as those from setting up objects, are thrown away so
    // that the result covers this frame alone.
    Events().clear();
    m_Timeline.BeginFrame();
    RunFrame();
    m_Timeline.EndFrame();
    std::vector<std::string> events = Events();
    // Drops the frame's first entry from the copy, so RunFrame must have recorded at least one.
    // Events() itself still holds it.
    events.erase(events.begin());
    return events;
}

// Runs frames as long as the next one falls at or before the given time. From tick 0, a time of
// 0.05 runs frames 1, 2 and 3, as 3 / 60 is 0.05; the small tolerance keeps rounding from losing
// that last frame. A time already reached runs none and returns an empty list.
std::vector<std::string> UIInputSceneTest::RunUntil(const double time)
{
    std::vector<std::string> all;
    // Frame n falls at n / 60 s.
    while (static_cast<double>(m_Timeline.GetTick() + 1) / 60.0 <= time + 1e-9)
    {
        const std::vector<std::string> frame = Step();
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

// Event system, input module and raycaster share one object. The module is returned for the test
// to adjust, and the event system stays in m_EventSystem.
StandaloneInputModule* UIInputSceneTest::MakeEventSystem()
{
    Deroz::GameObject& system = Make("event system");
    m_EventSystem = Add<EventSystem>(system);
    StandaloneInputModule* const module = Add<StandaloneInputModule>(system);
    Add<UIRectRaycaster>(system);
    return module;
}

Deroz::GameObject& UIInputSceneTest::MakeTarget(const char* name, const float left, const float bottom,
                                                const float right, const float top)
{
    Deroz::GameObject& target = Make(name);
    // The order of the calls matters: where targets overlap, the one made later gets the higher
    // depth in Raycast.
    UIRectRaycaster::s_Targets.push_back({&target, left, bottom, right, top});
    return target;
}

UIPointerRecorder* UIInputSceneTest::AddPointerRecorder(Deroz::GameObject& gameObject, const char tag)
{
    UIPointerRecorder* const recorder = Add<UIPointerRecorder>(gameObject);
    // Set after Add returns, so the recorder has its tag before the next frame runs but not while
    // it is being added.
    recorder->m_Tag = tag;
    return recorder;
}

UIDragRecorder* UIInputSceneTest::AddDragRecorder(Deroz::GameObject& gameObject, const char tag)
{
    UIDragRecorder* const recorder = Add<UIDragRecorder>(gameObject);
    recorder->m_Tag = tag;
    return recorder;
}
