/*
 * Drives real engine cameras through the managed Camera class and checks that calls cross the
 * bindings in both directions. The suite registers the runtime, the engine image and the bindings
 * once, while each test gets its own MonoManager to set up the engine's classes. A test typically
 * makes a native camera, builds a managed wrapper that points to it, calls the wrapper and
 * compares the result with the native side. Managed exceptions are caught and examined as objects,
 * and render-stage handlers are static, so a test that sets one must clear it.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Graphics/Cameras/CameraBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
// Real cameras reached from the managed Camera through the engine's camera
// bindings.
class CameraBindingsTest : public CameraTest
{
protected:
    // Runs once for the whole suite, the runtime before the image and bindings that build on it.
    // TearDown does not undo it, so nothing here may be repeated for each test.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterCameraBindings();
    }

    // Wrappers of engine objects come from the engine image's classes.
    void SetUp() override
    {
        // The base set-up comes first, because a MonoManager can be created only after
        // RegisterTestClasses has made its class known.
        CameraTest::SetUp();
        InstallObjectScriptingHooks();
        m_MonoManager = Create<MonoManager>(MonoManager::kClassID);
        // The names must be set before PostLoadSetup, which works on the assemblies they list.
        m_MonoManager->SetAssemblyNames({"DerozEngine.dll"});
        SetManagerInContext(kMonoManager, m_MonoManager);
        // Holds back the log output of PostLoadSetup until SetUp returns and the capture goes out
        // of scope.
        LogCapture quiet;
        m_MonoManager->PostLoadSetup(4);
    }

    void TearDown() override
    {
        // The base tear-down runs while the wrapper hooks are still installed; only afterwards are
        // they replaced by empty ones.
        CameraTest::TearDown();
        SetScriptingWrapperHooks(ScriptingWrapperHooks{});
        SetScriptingObjectModelHooks(ScriptingObjectModelHooks{});
        CleanupScriptingClassesCallbacks();
    }

    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        // Registered under MonoManager's class identifier alone, but the callback brings in the
        // three other scripting types as well.
        RegisterClassCallbacks(MonoManager::kClassID, &RegisterScriptingManagerClasses, nullptr, nullptr, nullptr);
    }

    static void RegisterScriptingManagerClasses()
    {
        NamedObject::RegisterClassInfo();
        TextAsset::RegisterClassInfo();
        MonoScript::RegisterClassInfo();
        MonoManager::RegisterClassInfo();
    }

    // A wrapper bound to the camera as the engine binds one.
    static DerozEngine::Camera* WrapperOf(Camera& camera)
    {
        // Fills in the wrapper by hand: the instance identifier at bytes 16 to 19 and the native
        // pointer from byte 24. The offsets must match the layout of the managed object, and the
        // compiler will not notice if that layout changes. Only the wrapper is written; the camera
        // is not told of it, and each call makes another wrapper.
        DerozEngine::Camera* const wrapper = ManagedNew<DerozEngine::Camera>();
        const int32_t instanceID = camera.GetInstanceID();
        // Converted to Object* before its bytes are copied, because the pointer is read back as an
        // Object* and a base class pointer may differ from the Camera address.
        Object* const native = &camera;
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
        return wrapper;
    }

    static System::ArrayOf<DerozEngine::Camera*>* CameraArray(const uintptr_t length)
    {
        return System::ArrayOf<DerozEngine::Camera*>::From(System::Array::New(DerozEngine::Camera::s_Class, length));
    }

    // Accepts a null wrapper, so results such as an absent main camera can be passed straight in.
    static Object* NativeOf(DerozEngine::Object* wrapper)
    {
        return wrapper != nullptr ? GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    }

    MonoManager* m_MonoManager = nullptr;
};

TEST_F(CameraBindingsTest, FieldsAndViewportReachTheCamera)
{
    Camera& camera = MakeCamera("Main", 2.0f);
    DerozEngine::Camera* const wrapper = WrapperOf(camera);

    // The depth is the second argument given to MakeCamera.
    EXPECT_EQ(2.0f, wrapper->get_depth());
    EXPECT_EQ(camera.GetNear(), wrapper->get_nearClipPlane());
    EXPECT_EQ(camera.GetFar(), wrapper->get_farClipPlane());
    wrapper->set_orthographicSize(3.5f);
    EXPECT_EQ(3.5f, camera.GetOrthographicSize());
    EXPECT_EQ(3.5f, wrapper->get_orthographicSize());
    wrapper->set_cullingMask(0x0F);
    EXPECT_EQ(0x0F, wrapper->get_cullingMask());
    wrapper->set_clearFlags(DerozEngine::CameraClearFlags::SolidColor);
    // The managed enumeration and the native flags share their numbers: SolidColor arrives as 2.
    EXPECT_EQ(2u, camera.GetClearFlags());
    EXPECT_EQ(DerozEngine::CameraClearFlags::SolidColor, wrapper->get_clearFlags());
    wrapper->set_backgroundColor(DerozEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(0.5f, camera.GetBackgroundColor().g);

    // The 1000 x 500 screen: the left half of it.
    wrapper->set_rect(DerozEngine::Rect{0.0f, 0.0f, 0.5f, 1.0f});
    // The width is 0.5 x 1000 and the height 1.0 x 500, so both come to 500.
    EXPECT_EQ(500, wrapper->get_pixelWidth());
    EXPECT_EQ(500, wrapper->get_pixelHeight());
    const DerozEngine::Rect pixels = wrapper->get_pixelRect();
    EXPECT_EQ(500.0f, pixels.m_Width);
    EXPECT_EQ(500.0f, pixels.m_Height);

    // The point is divided by the camera's own pixel size, not the screen's: 250 / 500 = 0.5 and
    // 125 / 500 = 0.25. Dividing by the screen width would give 0.25 for x.
    const DerozEngine::Vector3 viewport = wrapper->ScreenToViewportPoint(DerozEngine::Vector3{250.0f, 125.0f, 1.0f});
    EXPECT_EQ(0.5f, viewport.x);
    EXPECT_EQ(0.25f, viewport.y);
}

TEST_F(CameraBindingsTest, ActualRenderingPathFallsBackToForwardWhereDeferredCannotRun)
{
    // Both deferred paths are marked as supported, so a fall back to forward in the cases below
    // comes from the projection and not from the hardware.
    GetGraphicsCaps().hasDeferredShading = true;
    GetGraphicsCaps().hasPrePassRenderLoop = true;
    Camera& camera = MakeCamera("Main");
    DerozEngine::Camera* const wrapper = WrapperOf(camera);
    struct Case
    {
        DerozEngine::RenderingPath path;
        bool orthographic;
        DerozEngine::RenderingPath actual;
    };
    // The two DeferredShading rows differ only in projection: perspective keeps the path,
    // orthographic turns it into forward. Forward itself is unaffected by an orthographic camera.
    const Case cases[] = {
        {DerozEngine::RenderingPath::VertexLit, false, DerozEngine::RenderingPath::VertexLit},
        {DerozEngine::RenderingPath::Forward, true, DerozEngine::RenderingPath::Forward},
        {DerozEngine::RenderingPath::DeferredShading, false, DerozEngine::RenderingPath::DeferredShading},
        {DerozEngine::RenderingPath::DeferredShading, true, DerozEngine::RenderingPath::Forward},
        {DerozEngine::RenderingPath::DeferredLighting, true, DerozEngine::RenderingPath::Forward},
        // Without player settings their path is forward.
        {DerozEngine::RenderingPath::UsePlayerSettings, false, DerozEngine::RenderingPath::Forward},
    };
    for (const Case& entry : cases)
    {
        // One camera serves all the cases, so both properties are written each time and nothing
        // carries over from the case before.
        wrapper->set_renderingPath(entry.path);
        wrapper->set_orthographic(entry.orthographic);
        EXPECT_EQ(entry.actual, wrapper->get_actualRenderingPath()) << static_cast<int>(entry.path);
    }
}

TEST_F(CameraBindingsTest, MainIsTheFirstEnabledTaggedCameraAndTheListFillsAnArray)
{
    Camera& other = MakeCamera("Other");
    Camera& main = MakeCamera("Main");
    // A camera named "Main" is not enough; the tag decides.
    EXPECT_EQ(nullptr, DerozEngine::Camera::get_main());
    main.GetGameObject().SetTag(kMainCameraTag);
    EXPECT_EQ(&main, NativeOf(DerozEngine::Camera::get_main()));
    main.SetEnabled(false);
    EXPECT_EQ(nullptr, DerozEngine::Camera::get_main());
    // Enabled again before the cameras are counted, as both are expected there.
    main.SetEnabled(true);
    (void)other;

    const int32_t count = DerozEngine::Camera::get_allCamerasCount();
    ASSERT_EQ(2, count);
    // One slot for two cameras: the call must raise an exception rather than fill what fits.
    auto* const tooSmall = CameraArray(1);
    const System::Exception* const raised =
        RaisedManagedException([&] { DerozEngine::Camera::GetAllCameras(tooSmall); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised),
              "Passed in array to fill with cameras is to small to hold the number of cameras. Use "
              "Camera.allCamerasCount to get the needed size.");

    // Two slots more than needed, the last one holding an old wrapper. The call returns the number
    // of cameras, 2, and must also clear the slots after them, so slot 3 ends up null.
    auto* const cameras = CameraArray(4);
    (*cameras)[3] = WrapperOf(other);
    EXPECT_EQ(2, DerozEngine::Camera::GetAllCameras(cameras));
    // Only presence is checked, so the test does not depend on the order of the cameras.
    EXPECT_NE(nullptr, (*cameras)[0]);
    EXPECT_NE(nullptr, (*cameras)[1]);
    EXPECT_EQ(nullptr, (*cameras)[2]);
    EXPECT_EQ(nullptr, (*cameras)[3]);
}

TEST_F(CameraBindingsTest, CopyFromNothingLogsAndRaysThatCannotHitReturnNull)
{
    Camera& camera = MakeCamera("Main");
    // A recognisable value: it must survive the refused copy and be replaced by 2 in the real one.
    camera.SetOrthographicSize(7.0f);
    DerozEngine::Camera* const wrapper = WrapperOf(camera);
    {
        LogCapture log;
        wrapper->CopyFrom(nullptr);
        ASSERT_EQ(1u, log.Entries().size());
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // entry may carry more text after it.
        EXPECT_EQ(0u, log.Entries()[0].text.rfind("Camera to copy from must not be null", 0));
    }
    EXPECT_EQ(7.0f, camera.GetOrthographicSize());
    Camera& source = MakeCamera("Source");
    source.SetOrthographicSize(2.0f);
    wrapper->CopyFrom(WrapperOf(source));
    EXPECT_EQ(2.0f, camera.GetOrthographicSize());

    // No 2D or 3D physics here; and a distance under epsilon or a direction
    // of length 1e-5 is refused before asking.
    const DerozEngine::Ray ray{DerozEngine::Vector3{0.0f, 0.0f, -10.0f}, DerozEngine::Vector3{0.0f, 0.0f, 1.0f}};
    EXPECT_EQ(nullptr, wrapper->RaycastTry2D(ray, 100.0f, -1));
    EXPECT_EQ(nullptr, wrapper->RaycastTry(ray, 100.0f, -1));
    EXPECT_EQ(nullptr, wrapper->RaycastTry2D(ray, 0.0f, -1));
}

TEST_F(CameraBindingsTest, AWrapperWithoutItsCameraRaisesNullReference)
{
    // Made without WrapperOf, so neither an identifier nor a native pointer is ever written into
    // it.
    DerozEngine::Camera* const orphan = ManagedNew<DerozEngine::Camera>();
    // A getter, a setter and a method that returns a struct. Each lambda has its own type, so they
    // are wrapped in std::function to share one list.
    for (const auto& call : {std::function<void()>([&] { orphan->get_depth(); }),
                             std::function<void()>([&] { orphan->set_cullingMask(1); }),
                             std::function<void()>([&] { orphan->ScreenPointToRay(DerozEngine::Vector3{}); })})
    {
        const System::Exception* const raised = RaisedManagedException(call);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "");
    }
}

// The render loop fires every stage for every camera; only a stage with a
// handler tells anyone, and it tells its own handler alone.
TEST_F(CameraBindingsTest, StageHandlersAreToldOfTheirOwnStageOnly)
{
    DerozEngine::Camera* const camera = WrapperOf(MakeCamera("stages"));
    // Handlers are static members and outlive a test, so the test first makes sure that none is
    // left over.
    ASSERT_EQ(DerozEngine::Camera::onPreCull, nullptr);
    ASSERT_EQ(DerozEngine::Camera::onPostRender, nullptr);
    for (const auto fire : {&DerozEngine::Camera::FireOnPreCull, &DerozEngine::Camera::FireOnPreRender,
                            &DerozEngine::Camera::FireOnPostRender})
        EXPECT_EQ(RaisedManagedException([&] { fire(camera); }), nullptr) << "no handler: nothing happens";

    // Static because the invoker below captures nothing and can reach only static data. It is
    // cleared first, since its contents would survive a repeated run in the same process.
    static std::vector<DerozEngine::Camera*> told;
    told.clear();
    // The delegate is given this object's address, so it has to outlive the call that creates the
    // delegate.
    static ManagedMethod method;
    method.name = "OnPostRender";
    method.flags = kMethodAttributePublic | kMethodAttributeStatic;
    // The method is static, so the object parameter goes unused and the camera is the first
    // argument.
    method.invoker = [](const ManagedMethod*, void*, void** arguments) -> System::Object*
    {
        told.push_back(static_cast<DerozEngine::Camera*>(arguments[0]));
        return nullptr;
    };
    // The target is null because a static method has no object to be called on.
    DerozEngine::Camera::onPostRender = static_cast<DerozEngine::RenderStageCallback*>(
        System::Delegate::Create(DerozEngine::RenderStageCallback::s_Class, nullptr, &method));
    // These two stages have no handler, so a call recorded here would mean that a stage had
    // reached the handler of another.
    DerozEngine::Camera::FireOnPreCull(camera);
    DerozEngine::Camera::FireOnPreRender(camera);
    EXPECT_TRUE(told.empty());
    DerozEngine::Camera::FireOnPostRender(camera);
    // Comparing whole lists checks both the camera and that the handler ran exactly once.
    EXPECT_EQ(told, std::vector<DerozEngine::Camera*>{camera});
    // Left in place, the handler would still be called by later tests that fire this stage.
    DerozEngine::Camera::onPostRender = nullptr;
}
} // namespace
