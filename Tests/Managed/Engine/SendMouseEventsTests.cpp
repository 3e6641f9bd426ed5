/*
 * Feeds SendMouseEvents a made-up set of cameras and checks the messages it sends. The Fake
 * functions are registered as the engine's internal calls and answer from the global s_Mouse,
 * while FakeMouseSendMessage appends to its message list. A test adds cameras, sets what each one
 * hits and calls Frame, which runs one dispatch and returns its messages in order. The dispatcher
 * remembers hover and press between dispatches, so an expectation depends on the frames before it,
 * and SetUp has to end what the previous test left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Input/SendMouseEvents.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/GUILayer.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

using namespace DerozEngine;

namespace
{
// One stand-in camera and what its queries answer.
struct MouseCamera
{
    Camera* camera = nullptr;
    Rect pixelRect{0.0f, 0.0f, 100.0f, 100.0f};
    // All bits are set, so the camera takes part for every layer; 0 takes it out of the physics
    // tests.
    int32_t eventMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Depth;
    // Also serves as a key: the hit test passes the layer, and MouseCameraOf maps it back to its
    // camera.
    GUILayer* layer = nullptr;
    GUIElement* element = nullptr;
    GameObject* hit3D = nullptr;
    GameObject* hit2D = nullptr;
    RenderTexture* target = nullptr;
};

struct MouseWorld
{
    std::vector<MouseCamera> cameras;
    std::vector<std::pair<const void*, std::string>> names;
    std::vector<std::string> messages;
    // Centre of the default 100 x 100 pixelRect, so a new camera contains the pointer until its
    // rect is changed.
    Vector3 pointer{50.0f, 50.0f, 0.0f};
    bool down = false;
    bool held = false;
    int allocations = 0;
};
MouseWorld s_Mouse;

// Finds the entry by its camera or its GUI layer. An unknown pointer gets the first entry, so at
// least one camera must exist when this is called.
MouseCamera& MouseCameraOf(const void* camera)
{
    for (MouseCamera& entry : s_Mouse.cameras)
    {
        if (entry.camera == camera || entry.layer == camera)
            return entry;
    }
    return s_Mouse.cameras.front();
}
std::string MouseNameOf(const void* object)
{
    for (const auto& entry : s_Mouse.names)
    {
        if (entry.first == object)
            return entry.second;
    }
    return "?";
}

void FakeMousePosition(Vector3* position)
{
    *position = s_Mouse.pointer;
}
bool FakeMouseButton(int32_t)
{
    return s_Mouse.held;
}
bool FakeMouseButtonDown(int32_t)
{
    return s_Mouse.down;
}
int32_t FakeAllCamerasCount()
{
    return static_cast<int32_t>(s_Mouse.cameras.size());
}
int32_t FakeGetAllCameras(System::ArrayOf<Camera*>* cameras)
{
    // A new array object is a new buffer; count identities, not calls.
    static System::ArrayOf<Camera*>* s_LastBuffer = nullptr;
    // s_LastBuffer survives from test to test while s_Mouse is reset, so SetUp runs a dispatch
    // first and zeroes the count afterwards.
    if (cameras != s_LastBuffer)
        ++s_Mouse.allocations;
    s_LastBuffer = cameras;
    // Writes one slot per camera without looking at the array's length, so the caller must pass an
    // array of at least get_allCamerasCount elements.
    for (size_t index = 0; index < s_Mouse.cameras.size(); ++index)
        cameras->Data()[index] = s_Mouse.cameras[index].camera;
    return static_cast<int32_t>(s_Mouse.cameras.size());
}
RenderTexture* FakeCameraTarget(Camera* camera)
{
    return MouseCameraOf(camera).target;
}
void FakeCameraPixelRect(Camera* camera, Rect* rect)
{
    *rect = MouseCameraOf(camera).pixelRect;
}
int32_t FakeCameraEventMask(Camera* camera)
{
    return MouseCameraOf(camera).eventMask;
}
int32_t FakeCameraCullingMask(Camera*)
{
    return -1;
}
CameraClearFlags FakeCameraClearFlags(Camera* camera)
{
    return MouseCameraOf(camera).clearFlags;
}
float FakeCameraNear(Camera*)
{
    return 0.3f;
}
float FakeCameraFar(Camera*)
{
    return 1000.0f;
}
void FakeScreenPointToRay(Camera*, Vector3* position, Ray* ray)
{
    ray->m_Origin = *position;
    ray->m_Direction = Vector3{0.0f, 0.0f, 1.0f};
}
GameObject* FakeRaycastTry(Camera* camera, Ray*, const float distance, int32_t,
                           const QueryTriggerInteraction queryTriggerInteraction)
{
    // The ray's direction has z = 1, so the distance is just far minus near: 1000 - 0.3 = 999.7.
    // The tolerance covers float rounding.
    EXPECT_NEAR(distance, 999.7f, 1e-3f);
    EXPECT_EQ(QueryTriggerInteraction::UseGlobal, queryTriggerInteraction);
    return MouseCameraOf(camera).hit3D;
}
GameObject* FakeRaycastTry2D(Camera* camera, Ray*, float, int32_t)
{
    return MouseCameraOf(camera).hit2D;
}
System::Object* FakeCameraGetLayer(Component* camera, System::Type*, void* oneFurther)
{
    GUILayer* const layer = MouseCameraOf(camera).layer;
    // oneFurther points one pointer past the place where the caller expects the component, so the
    // result goes into slot -1. A null layer is written as well, so the slot holds no stale value.
    static_cast<System::Object**>(oneFurther)[-1] = layer;
    return layer;
}
GUIElement* FakeLayerHitTest(GUILayer* layer, Vector3*)
{
    return MouseCameraOf(layer).element;
}
GameObject* FakeElementGameObject(Component* element)
{
    for (const MouseCamera& entry : s_Mouse.cameras)
    {
        // The camera's hit2D serves as the element's game object, or hit3D if that is null. With
        // event mask 0 the physics tests are skipped, so hit2D is then free to name the element's
        // object.
        if (entry.element == element)
            return entry.hit2D != nullptr ? entry.hit2D : entry.hit3D;
    }
    return nullptr;
}
void FakeMouseSendMessage(GameObject* target, System::String* name, System::Object*, const SendMessageOptions options)
{
    // Names are expected to begin with the seven characters "OnMouse": "OnMouseEnter" sent to the
    // cube is recorded as "cube:Enter".
    char text[64];
    ManagedStringToUtf8(name, text, sizeof(text));
    EXPECT_EQ(options, SendMessageOptions::DontRequireReceiver);
    s_Mouse.messages.push_back(MouseNameOf(target) + ":" + (text + 7)); // without the "OnMouse" prefix
}

class ManagedSendMouseEventsTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.Input::INTERNAL_get_mousePosition", &FakeMousePosition);
        RegisterInternalCall("DerozEngine.Input::GetMouseButton", &FakeMouseButton);
        RegisterInternalCall("DerozEngine.Input::GetMouseButtonDown", &FakeMouseButtonDown);
        StandInInternalCall("DerozEngine.Camera::get_allCamerasCount", &FakeAllCamerasCount);
        StandInInternalCall("DerozEngine.Camera::GetAllCameras", &FakeGetAllCameras);
        StandInInternalCall("DerozEngine.Camera::get_targetTexture", &FakeCameraTarget);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_get_pixelRect", &FakeCameraPixelRect);
        StandInInternalCall("DerozEngine.Camera::get_eventMask", &FakeCameraEventMask);
        StandInInternalCall("DerozEngine.Camera::get_cullingMask", &FakeCameraCullingMask);
        StandInInternalCall("DerozEngine.Camera::get_clearFlags", &FakeCameraClearFlags);
        StandInInternalCall("DerozEngine.Camera::get_nearClipPlane", &FakeCameraNear);
        StandInInternalCall("DerozEngine.Camera::get_farClipPlane", &FakeCameraFar);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &FakeScreenPointToRay);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_CALL_RaycastTry", &FakeRaycastTry);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_CALL_RaycastTry2D", &FakeRaycastTry2D);
        RegisterInternalCall("DerozEngine.Component::GetComponentFastPath", &FakeCameraGetLayer);
        RegisterInternalCall("DerozEngine.Component::get_gameObject", &FakeElementGameObject);
        RegisterInternalCall("DerozEngine.GUILayer::INTERNAL_CALL_HitTest", &FakeLayerHitTest);
        RegisterInternalCall("DerozEngine.GameObject::SendMessage", &FakeMouseSendMessage);
    }

    void SetUp() override
    {
        // The dispatcher's state lives for the process: a frame with no
        // camera and the button up ends whatever an earlier test left.
        s_Mouse = MouseWorld{};
        SendMouseEvents::DoSendMouseEvents(1);
        // That frame may still send messages to objects of the earlier test, so they are dropped.
        s_Mouse.messages.clear();
        s_Mouse.allocations = 0;
        // Live puts each wrapper into the next slot without checking the bound, so one test can
        // create at most 32.
        m_Keep = System::Array::New(System::Object::s_Class, 32);
        m_KeepCount = 0;
    }
    void TearDown() override { s_Mouse = MouseWorld{}; }

    template <class T>
    T* Live(const char* name)
    {
        T* const object = NewLiveTestWrapper<T>(static_cast<int32_t>(100 + m_KeepCount));
        reinterpret_cast<System::Object**>(m_Keep->GetData())[m_KeepCount++] = object;
        s_Mouse.names.emplace_back(object, name);
        return object;
    }
    // The reference points into the cameras vector, so another AddCamera can leave it dangling.
    // Once several cameras exist, s_Mouse.cameras[index] is the lasting way to reach one.
    MouseCamera& AddCamera()
    {
        MouseCamera entry;
        entry.camera = Live<Camera>("camera");
        s_Mouse.cameras.push_back(entry);
        return s_Mouse.cameras.back();
    }
    // One dispatch with the given button state; the messages it sent.
    static std::vector<std::string> Frame(const bool down, const bool held)
    {
        s_Mouse.messages.clear();
        // A press is (true, true), a drag (false, true), and a release or plain hover (false,
        // false).
        s_Mouse.down = down;
        s_Mouse.held = held;
        SendMouseEvents::DoSendMouseEvents(1);
        return s_Mouse.messages;
    }
    using Messages = std::vector<std::string>;

    System::Array* m_Keep = nullptr;
    uintptr_t m_KeepCount = 0;
};

TEST_F(ManagedSendMouseEventsTests, HoverEntersThenStaysOverThenExitsOnce)
{
    GameObject* const cube = Live<GameObject>("cube");
    AddCamera().hit3D = cube;
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Enter", "cube:Over"}));
    // Enter is sent only when the object under the pointer changes, Over on each frame that still
    // hits it.
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Over"}));
    s_Mouse.cameras[0].hit3D = nullptr;
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Exit"}));
    EXPECT_EQ(Frame(false, false), (Messages{}));
}

TEST_F(ManagedSendMouseEventsTests, PressDragAndReleaseGoToThePressedObject)
{
    GameObject* const cube = Live<GameObject>("cube");
    GameObject* const floor = Live<GameObject>("floor");
    AddCamera().hit3D = cube;
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Enter", "cube:Over"}));
    EXPECT_EQ(Frame(true, true), (Messages{"cube:Down", "cube:Over"}));
    EXPECT_EQ(Frame(false, true), (Messages{"cube:Drag", "cube:Over"}));
    EXPECT_EQ(Frame(false, true), (Messages{"cube:Drag", "cube:Over"}));
    EXPECT_EQ(Frame(false, false), (Messages{"cube:UpAsButton", "cube:Up", "cube:Over"}));

    // Pressed on the cube, released over the floor: only Up, to the cube.
    Frame(true, true);
    s_Mouse.cameras[0].hit3D = floor;
    // Drag still goes to the cube, which holds the press, although the floor is now under the
    // pointer. Exit to the old object comes before Enter to the new one.
    EXPECT_EQ(Frame(false, true), (Messages{"cube:Drag", "cube:Exit", "floor:Enter", "floor:Over"}));
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Up", "floor:Over"}));
}

TEST_F(ManagedSendMouseEventsTests, EachHitKindSendsItsOwnMessages)
{
    GameObject* const both = Live<GameObject>("both");
    MouseCamera& camera = AddCamera();
    // The 3D and 2D hits are tracked apart, so one object found by both gets the whole sequence
    // twice.
    camera.hit3D = both;
    camera.hit2D = both;
    EXPECT_EQ(Frame(true, true),
              (Messages{"both:Down", "both:Enter", "both:Over", "both:Down", "both:Enter", "both:Over"}));
}

TEST_F(ManagedSendMouseEventsTests, LaterCamerasDecideAndMaskZeroOnlyTakesPartInTheGuiTest)
{
    GameObject* const cube = Live<GameObject>("cube");
    GameObject* const badge = Live<GameObject>("badge");
    AddCamera().hit3D = cube;
    // A later camera that clears to a solid colour and hits nothing hides the cube.
    MouseCamera& overlay = AddCamera();
    overlay.clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Frame(false, false), (Messages{}));

    // With event mask 0 it takes no part in the physics tests, but its GUI
    // layer still finds the element under the pointer.
    s_Mouse.cameras[1].eventMask = 0;
    s_Mouse.cameras[1].layer = Live<GUILayer>("layer");
    s_Mouse.cameras[1].element = Live<GUIElement>("element");
    s_Mouse.cameras[1].hit2D = badge; // the element's game object
    // Mask 0 also keeps the second camera from clearing the earlier hit, so the cube is found
    // again. The GUI hit's messages come first.
    EXPECT_EQ(Frame(false, false), (Messages{"badge:Enter", "badge:Over", "cube:Enter", "cube:Over"}));

    // A camera rendering into a texture, or not containing the pointer, is ignored.
    s_Mouse.cameras[0].target = Live<RenderTexture>("target");
    // The rect now spans x 60 to 100 and the pointer is at x 50. With the first camera drawing
    // into a texture, no camera is left and both hovers end.
    s_Mouse.cameras[1].pixelRect = Rect{60.0f, 0.0f, 40.0f, 100.0f};
    EXPECT_EQ(Frame(false, false), (Messages{"badge:Exit", "cube:Exit"}));
}

TEST_F(ManagedSendMouseEventsTests, GuiUseSkipsHitTestingForOneDispatch)
{
    GameObject* const cube = Live<GameObject>("cube");
    AddCamera().hit3D = cube;
    Frame(true, true);
    // This affects the next dispatch only: it sees no hit, so the release sends Up without
    // UpAsButton and the hover ends. The dispatch after it finds the cube again.
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Up", "cube:Exit"})) << "no UpAsButton: the hit is the default";
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Enter", "cube:Over"}));
}

TEST_F(ManagedSendMouseEventsTests, ACameraAddedDuringPlayRegrowsTheBuffer)
{
    GameObject* const cube = Live<GameObject>("cube");
    AddCamera();
    Frame(false, false);
    Frame(false, false);
    EXPECT_EQ(s_Mouse.allocations, 1) << "the buffer is reused while the count stays";
    AddCamera().hit3D = cube;
    // The cube belongs to the second camera, so it is found only if the new array holds both.
    EXPECT_EQ(Frame(false, false), (Messages{"cube:Enter", "cube:Over"}));
    EXPECT_EQ(s_Mouse.allocations, 2);
}
} // namespace
