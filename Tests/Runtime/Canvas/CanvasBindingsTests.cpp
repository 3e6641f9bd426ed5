#include <cstring>

#include "Managed/Engine/Canvas.h"
#include "Managed/Engine/CanvasGroup.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Canvas/CanvasBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
// Real canvas components reached from the managed engine API through the
// engine's own canvas bindings.
class CanvasBindingsTest : public CanvasTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterCanvasBindings();
    }

    // A wrapper bound to the object as the engine binds one.
    template <class Managed>
    static Managed* WrapperOf(Object& object)
    {
        Managed* const wrapper = ManagedNew<Managed>();
        const int32_t instanceID = object.GetInstanceID();
        Object* const native = &object;
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
        return wrapper;
    }

    template <class Body>
    static void ExpectNullReference(Body body)
    {
        const System::Exception* const raised = RaisedManagedException(body);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "");
    }
};

TEST_F(CanvasBindingsTest, CanvasGroupPropertiesReachTheComponent)
{
    Deroz::GameObject* const node = MakeUI("Node", {UI::CanvasGroup::kClassID, ScriptBehaviour::kClassID});
    UI::CanvasGroup& native = ComponentOf<UI::CanvasGroup>(*node);
    DerozEngine::CanvasGroup* const group = WrapperOf<DerozEngine::CanvasGroup>(native);

    EXPECT_EQ(1.0f, group->get_alpha());
    EXPECT_TRUE(group->get_interactable());
    EXPECT_TRUE(group->get_blocksRaycasts());
    EXPECT_FALSE(group->get_ignoreParentGroups());

    // The setters go through the component: clamped, and the subtree told.
    SceneJournal::entries.clear();
    group->set_alpha(2.0f);
    EXPECT_EQ(1.0f, native.GetAlpha());
    group->set_alpha(0.25f);
    EXPECT_EQ(0.25f, group->get_alpha());
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    EXPECT_FALSE(native.GetInteractable());
    EXPECT_FALSE(group->get_blocksRaycasts());
    EXPECT_FALSE(SceneJournal::Matching("Node/MonoBehaviour OnCanvasGroupChanged").empty());

    SetIgnoreParentGroupsAsLoaded(native);
    EXPECT_TRUE(group->get_ignoreParentGroups());
}

TEST_F(CanvasBindingsTest, CanvasSettingsComeFromTheRootAndSortingFromTheNearestOverride)
{
    UI::Canvas& root = MakeRootCanvas("Root", 0, 7);
    Deroz::GameObject* const nestedObject = MakeUI("Nested", {UI::Canvas::kClassID}, &root.GetGameObject());
    UI::Canvas& nestedNative = ComponentOf<UI::Canvas>(*nestedObject);
    DerozEngine::Canvas* const canvas = WrapperOf<DerozEngine::Canvas>(root);
    DerozEngine::Canvas* const nested = WrapperOf<DerozEngine::Canvas>(nestedNative);

    EXPECT_TRUE(canvas->get_isRootCanvas());
    EXPECT_FALSE(nested->get_isRootCanvas());
    EXPECT_EQ(DerozEngine::RenderMode::ScreenSpaceOverlay, nested->get_renderMode());
    canvas->set_scaleFactor(2.0f);
    canvas->set_referencePixelsPerUnit(50.0f);
    EXPECT_EQ(2.0f, nested->get_scaleFactor());
    EXPECT_EQ(50.0f, nested->get_referencePixelsPerUnit());

    // The order is cut to 16 bits; a nested canvas without an override reports its root's.
    canvas->set_sortingOrder(40000);
    EXPECT_EQ(-25536, root.GetSortingOrder());
    EXPECT_EQ(-25536, nested->get_sortingOrder());
    EXPECT_FALSE(nested->get_overrideSorting());
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(3);
    EXPECT_TRUE(nested->get_overrideSorting());
    EXPECT_EQ(3, nested->get_sortingOrder());
    EXPECT_EQ(-25536, canvas->get_sortingOrder());
    EXPECT_EQ(Manager().GetRenderOrder(root), canvas->get_renderOrder());

    // A wrapper bound to no canvas raises null reference.
    DerozEngine::Canvas* const orphan = ManagedNew<DerozEngine::Canvas>();
    ExpectNullReference([&] { orphan->set_sortingOrder(1); });
    ExpectNullReference([&] { orphan->get_renderMode(); });
}

TEST_F(CanvasBindingsTest, AWrapperWithoutItsComponentRaisesNullReference)
{
    DerozEngine::CanvasGroup* const group = ManagedNew<DerozEngine::CanvasGroup>();
    ExpectNullReference([&] { group->get_alpha(); });
    ExpectNullReference([&] { group->set_blocksRaycasts(true); });
}

// The engine API opened by a MonoManager, as in a player run: the canvas
// manager finds the managed "SendWillRenderCanvases" through it.
class CanvasWillRenderTest : public CanvasBindingsTest
{
protected:
    void SetUp() override
    {
        CanvasBindingsTest::SetUp();
        MonoManager* const mono = Create<MonoManager>(MonoManager::kClassID);
        mono->SetAssemblyNames({"DerozEngine.dll"});
        SetManagerInContext(kMonoManager, mono);
        // The core table's messages about classes this image lacks are not looked at.
        LogCapture quiet;
        mono->PostLoadSetup(4);
    }

    void TearDown() override
    {
        DerozEngine::Canvas::willRenderCanvases = nullptr;
        CanvasBindingsTest::TearDown();
        CleanupScriptingClassesCallbacks();
    }

    void RegisterTestClasses() override
    {
        CanvasBindingsTest::RegisterTestClasses();
        RegisterClassCallbacks(MonoManager::kClassID, &MonoManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    static inline int s_Calls = 0;
};

TEST_F(CanvasWillRenderTest, TheFrameHookRaisesTheManagedEventUntilTheHandlerIsRemoved)
{
    MakeRootCanvas("Root", 0);
    static ManagedMethod method;
    method.name = "OnWillRenderCanvases";
    method.flags = kMethodAttributePublic | kMethodAttributeStatic;
    method.invoker = [](const ManagedMethod*, void*, void**) -> System::Object*
    {
        ++s_Calls;
        return nullptr;
    };
    using DerozEngine::WillRenderCanvasesCallback;
    auto* const handler = static_cast<WillRenderCanvasesCallback*>(
        System::Delegate::Create(WillRenderCanvasesCallback::s_Class, nullptr, &method));

    LogCapture log;
    s_Calls = 0;
    const PlayerLoopHooks& loop = GetPlayerLoopHooks();
    ASSERT_NE(loop.canvasLateUpdateB, nullptr);
    loop.canvasLateUpdateB(); // nobody subscribed: nothing to tell
    DerozEngine::Canvas::add_willRenderCanvases(handler);
    loop.canvasLateUpdateB();
    loop.canvasLateUpdateB();
    EXPECT_EQ(s_Calls, 2);
    DerozEngine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(s_Calls, 3);

    // The last handler removed leaves the slot empty.
    DerozEngine::Canvas::remove_willRenderCanvases(handler);
    EXPECT_EQ(DerozEngine::Canvas::willRenderCanvases, nullptr);
    loop.canvasLateUpdateB();
    EXPECT_EQ(s_Calls, 3);
    EXPECT_EQ(log.Text(), "");
}
} // namespace
