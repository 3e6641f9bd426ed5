/*
 * Supplies the scene fixture for UI tests and the components whose events it logs. SetUp registers
 * the component classes once per process, then clears the static hooks and the current event
 * system for each test. Objects from Make are listed in m_Made, which TearDown walks to deactivate
 * them before the base fixture takes the scene down. Last, the canvas registry's two queues are
 * emptied, because that registry is shared by successive tests.
 */
#include "Tests/Managed/UI/UISceneTestSupport.h"

#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Platform/ManagedRuntime/ManagedException.h"

void UIRecorder::OnPointerClick(DerozEngine::EventSystems::PointerEventData*)
{
    Record("click");
    // The event is logged first, so a test that makes the handler raise still finds "<tag>:click"
    // in the log.
    if (m_Throw)
        ThrowInvalidOperationException("handler failed");
}

void UIRecorder::OnSelect(DerozEngine::EventSystems::BaseEventData*)
{
    Record("select");
    if (s_OnSelect != nullptr)
        s_OnSelect(*this);
}

void UICanvasElement::Rebuild(const DerozEngine::UI::CanvasUpdate executing)
{
    // The stage's numeric value is the index, so the order here must match CanvasUpdate: value 1
    // logs "<tag>:Layout". A value outside 0 to 4 would read past the table.
    static const char* const kStages[] = {"Prelayout", "Layout", "PostLayout", "PreRender", "LatePreRender"};
    Record(kStages[static_cast<int>(executing)]);
    // The hook runs before m_Throw is read, so a hook that sets the flag makes this same call
    // raise.
    if (s_OnRebuild != nullptr)
        s_OnRebuild(*this, executing);
    if (m_Throw)
        ThrowInvalidOperationException("rebuild failed");
}

void UICanvasElement::LayoutComplete()
{
    Record("LayoutComplete");
    if (m_ThrowOnComplete)
        ThrowInvalidOperationException("completion failed");
}

namespace
{
void FlushCanvasElements(DerozEngine::UI::CanvasUpdateRegistry::ElementQueue& queue,
                         void (DerozEngine::UI::ICanvasElement::*complete)())
{
    // Walking from the back keeps the remaining indices valid as entries go: three elements are
    // taken at 2, 1, 0.
    for (int32_t index = queue.get_Count() - 1; index >= 0; --index)
    {
        DerozEngine::UI::ICanvasElement* const element = queue.get_Item(index);
        // Dequeued before the completion call, so an element that raises has still left the queue.
        queue.RemoveAt(index);
        if (element == nullptr)
            continue;
        try
        {
            (element->*complete)();
        }
        catch (const AotExceptionWrapper&)
        {
            // A completion that raises is the test's business, not the next test's.
        }
    }
}
} // namespace

void UISceneTest::SetUp()
{
    ScriptingInitializeRuntime();
    RegisterDerozUIImage();
    EngineTestScripts::RegisterEngineTestScripts();
    // One class stands for all three: they are registered together, and later tests skip the
    // block.
    if (UIRecorder::s_Class == nullptr)
    {
        using namespace DerozEngine::EventSystems;
        ManagedImage* const image = ManagedImageFind("EngineTestScripts");
        RegisterManagedClass<UIRecorder>(image, "", "UIRecorder")
            .Parent(UIBehaviour::s_Class)
            .Interface(IPointerClickHandler::s_Class)
            .Interface(ISelectHandler::s_Class)
            .Interface(IDeselectHandler::s_Class);
        RegisterManagedClass<UIScriptedModule>(image, "", "UIScriptedModule").Parent(BaseInputModule::s_Class);
        RegisterManagedClass<UICanvasElement>(image, "", "UICanvasElement")
            .Parent(UIBehaviour::s_Class)
            .Interface(DerozEngine::UI::ICanvasElement::s_Class);
    }
    EngineScriptingTest::SetUp();
    // The hooks are static and would otherwise carry over from the previous test.
    UIRecorder::s_OnSelect = nullptr;
    UICanvasElement::s_OnRebuild = nullptr;
    DerozEngine::EventSystems::EventSystem::set_current(nullptr);
}

void UISceneTest::TearDown()
{
    // Newest first: objects made as A, B, C are deactivated as C, B, A. Each pointer must still be
    // live here.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        (*made)->SetActive(false);
    m_Made.clear();
    DerozEngine::EventSystems::EventSystem::set_current(nullptr);
    EngineScriptingTest::TearDown();
    // The registry outlives the test, and instance IDs start again in the
    // next one: an element queued by this test's tear-down (a layout
    // rebuilder keyed by its transform's instance ID) would refuse the next
    // test's element of the same ID. Each is told it is complete (a rebuilder
    // goes back to its pool) and dequeued.
    if (DerozEngine::UI::CanvasUpdateRegistry* const registry = DerozEngine::UI::CanvasUpdateRegistry::s_Instance)
    {
        FlushCanvasElements(*registry->m_LayoutRebuildQueue, &DerozEngine::UI::ICanvasElement::LayoutComplete);
        FlushCanvasElements(*registry->m_GraphicRebuildQueue, &DerozEngine::UI::ICanvasElement::GraphicUpdateComplete);
    }
}

Deroz::GameObject& UISceneTest::Make(const char* name)
{
    Deroz::GameObject* const gameObject = MakeGameObject(name, {});
    m_Made.push_back(gameObject);
    return *gameObject;
}

void UISceneTest::DestroyMade(Deroz::GameObject& gameObject)
{
    // Unlisted before it is destroyed, or TearDown would call SetActive through a dangling
    // pointer.
    std::erase(m_Made, &gameObject);
    DerozEngine::Object::DestroyImmediate(Wrapper(gameObject));
}

MonoBehaviour* UISceneTest::AddComponentOfClass(Deroz::GameObject& gameObject, ManagedClass* klass)
{
    MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
    behaviour->Reset();
    // The component joins its game object before it gets its class and runs its load step, so both
    // steps find the owner in place.
    gameObject.AppendComponentRaw(behaviour);
    behaviour->SetScriptingClass(klass, nullptr);
    behaviour->PostLoadSetup(4);
    return behaviour;
}

UIRecorder* UISceneTest::AddRecorder(Deroz::GameObject& gameObject, const char tag)
{
    UIRecorder* const recorder = Add<UIRecorder>(gameObject);
    // The tag is set only after Add returns, so anything logged during creation would not carry
    // it.
    recorder->m_Tag = tag;
    return recorder;
}

DerozEngine::GameObject* UISceneTest::Wrapper(Deroz::GameObject& gameObject)
{
    return static_cast<DerozEngine::GameObject*>(GetOrCreateScriptingWrapper(&gameObject));
}

void UISceneTest::SetParent(Deroz::GameObject& child, Deroz::GameObject& parent)
{
    TransformOf(child).SetParent(&TransformOf(parent), false);
}
