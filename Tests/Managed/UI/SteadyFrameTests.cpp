/*
 * Holds the UI layer's steady state to zero managed allocations by reading the heap's byte counter
 * before and after ten repeats of the same work. One test repeats whole frames over an active
 * input module and many idle elements, the other sends a click up a parent chain. Both do the same
 * work before the first reading, because what is created on first use would otherwise count
 * against the steady state.
 */
#include <cstdint>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using DerozEngine::UI::CanvasUpdateRegistry;

class SteadyFrameTest : public UISceneTest
{
protected:
    // A player-loop frame, then the canvas update the canvas system raises.
    void UIFrame()
    {
        RunFrame();
        DerozEngine::Canvas::SendWillRenderCanvases();
    }
};

TEST_F(SteadyFrameTest, AFrameWithoutChangesAllocatesNoManagedMemory)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    UIScriptedModule* const module = Add<UIScriptedModule>(system);
    module->m_Tag = 'm';
    module->m_WantsToActivate = true;
    module->m_Supported = true;
    // The module's flags are set before this call and the first frame, so it can be chosen as the
    // current module; the check after the warm-up frames shows that it was.
    eventSystem->UpdateModules();
    // With a hundred objects, one small allocation per object and frame would add up to a thousand
    // over the ten measured frames.
    for (int index = 0; index < 100; ++index)
    {
        Deroz::GameObject& idle = Make("idle");
        AddRecorder(idle, 'i');
        UICanvasElement* const element = Add<UICanvasElement>(idle);
        element->m_Tag = 'e';
        // Queued once: rebuilt in the first frame, then idle.
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element);
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(element);
    }
    // Frames that make the pools, the registry's queues and the module's
    // first activation.
    for (int frame = 0; frame < 3; ++frame)
        UIFrame();
    EXPECT_EQ(eventSystem->get_currentInputModule(), module);

    const uint64_t before = ManagedHeapAllocatedBytes();
    for (int frame = 0; frame < 10; ++frame)
        UIFrame();
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 0u);
}

TEST_F(SteadyFrameTest, DeliveringAnEventAllocatesNoManagedMemory)
{
    Deroz::GameObject& parent = Make("parent");
    Deroz::GameObject& child = Make("child");
    SetParent(child, parent);
    AddRecorder(parent, 'p');
    AddRecorder(parent, 'q');
    PointerEventData* const data = PointerEventData::New(nullptr);
    DerozEngine::GameObject* const target = Wrapper(child);
    // This first delivery stays outside the measurement, so whatever it creates for later reuse is
    // not counted.
    ExecuteEvents::ExecuteHierarchy(target, data, ExecuteEvents::get_pointerClickHandler());

    const uint64_t before = ManagedHeapAllocatedBytes();
    for (int click = 0; click < 10; ++click)
        ExecuteEvents::ExecuteHierarchy(target, data, ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 0u);
}
} // namespace
