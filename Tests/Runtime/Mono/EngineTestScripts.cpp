/*
 * Implements the script classes that the engine tests attach to game objects, and registers them
 * as a managed image. The callbacks and coroutine bodies mostly just report through Record, so a
 * test can compare the order of events with the order it expects. Static switches choose the
 * unusual paths, such as throwing, disabling or destroying the object inside a callback.
 * RegisterEngineTestScripts has to run before a test can find these classes by name.
 */
#include "Tests/Runtime/Mono/EngineTestScripts.h"

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace EngineTestScripts
{
namespace
{
std::string Utf8(System::String* text)
{
    // The text goes through a fixed stack buffer, and the return value copies it into a
    // std::string before the buffer goes out of scope.
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}
} // namespace

std::string Lifecycle::Tag(const char* event)
{
    // Puts the object's name first, so events from several scripts can be told apart: an object
    // named "A" gives "A Awake".
    return Utf8(get_name()) + " " + event;
}

void Lifecycle::Awake()
{
    Record(Tag("Awake"));
    // The event is recorded before the throw, so a failing Awake still shows in the events. The
    // switch is not cleared here and applies to every Lifecycle until it is reset, which the
    // fixture does in SetUp.
    if (s_ThrowInAwake)
        ThrowInvalidOperationException("awake failed");
}

void Lifecycle::Update()
{
    Record(Tag("Update"));
    if (s_OnUpdate != nullptr)
    {
        // The hook is copied and cleared before the call, so it runs once, and a hook may install
        // a new one without it being wiped afterwards. The pointer is static, so the first
        // Lifecycle to update takes it, whichever object that is.
        void (*const hook)(Lifecycle&) = s_OnUpdate;
        s_OnUpdate = nullptr;
        hook(*this);
    }
}

ManagedIterator Lifecycle::StartBody()
{
    Record(Tag("Start"));
    // Each null yield ends one step, so the three events come from three separate steps of the
    // iterator.
    co_yield nullptr;
    Record(Tag("Start resumed"));
    co_yield nullptr;
    Record(Tag("Start resumed again"));
}

ManagedIterator Coroutines::NoYieldBody()
{
    Record("NoYield ran");
    // With no yield in the body, this statement is what makes the function a coroutine.
    co_return;
}

ManagedIterator Coroutines::YieldNullBody()
{
    // Steps 0, 1 and 2 each record and then yield, so "YieldNull done" is recorded only on the
    // fourth step, after the third yield is resumed.
    for (int step = 0; step < 3; ++step)
    {
        Record("YieldNull " + std::to_string(step));
        co_yield nullptr;
    }
    Record("YieldNull done");
}

ManagedIterator Coroutines::WaitZeroSecondsBody()
{
    Record("WaitZeroSeconds before");
    // Yields a wait object with a delay of zero instead of null, so the second event shows when a
    // zero wait is resumed.
    co_yield DerozEngine::WaitForSeconds::New(0.0f);
    Record("WaitZeroSeconds after");
}

ManagedIterator Coroutines::ParentBody()
{
    Record("Parent start");
    // The child is started before the parent yields, and the parent then waits on the handle that
    // StartCoroutine returned.
    co_yield StartCoroutine(Child());
    Record("Parent end");
}

ManagedIterator Coroutines::ChildBody()
{
    Record("Child 0");
    co_yield nullptr;
    Record("Child 1");
}

ManagedIterator Coroutines::WaitForHandleBody(System::String* name)
{
    Record(Utf8(name) + " waits");
    // The field is read when the body reaches this yield, so a test must set it before then. The
    // name in both events separates several coroutines waiting on the same handle.
    co_yield m_Awaited;
    Record(Utf8(name) + " resumed");
}

ManagedIterator Coroutines::WaitForOperationBody(System::String* name)
{
    Record(Utf8(name) + " waits");
    co_yield m_Operation;
    Record(Utf8(name) + " resumed");
}

ManagedIterator Coroutines::ThrowingBody()
{
    Record("Throwing 0");
    co_yield nullptr;
    // Thrown after a yield, so the exception comes out of a resumed step and not the first one.
    ThrowInvalidOperationException("coroutine failed");
}

ManagedIterator Coroutines::NameFramesBody()
{
    for (int step = 0; step < 2; ++step)
    {
        // Looked up again in each step, so the events cover both the first run and a resumed one.
        // With no managed frame the event reads "step in none".
        const ManagedMethod* const innermost = ManagedCallFrameAt(0);
        Record("step in " + (innermost != nullptr ? innermost->name : std::string("none")));
        co_yield nullptr;
    }
}

void Receiver::TakeString(System::String* value)
{
    Record("TakeString " + Utf8(value));
}

ManagedIterator Receiver::RoutineBody()
{
    Record("Routine 0");
    co_yield nullptr;
    Record("Routine 1");
}

void Receiver::DestroySelf()
{
    Record("DestroySelf");
    // This destroys the game object that owns the running script, so it stays the last statement
    // and nothing touches the component afterwards.
    DerozEngine::Object::DestroyImmediate(get_gameObject());
}

void Receiver::DestroyDoomed()
{
    Record("DestroyDoomed");
    // The engine finds the object by its identifier; the wrapper of a game
    // object is made on request.
    DerozEngine::Object::DestroyImmediate(s_DoomedWrapper);
}

void OpaqueFilter::OnRenderImage(DerozEngine::RenderTexture* source, DerozEngine::RenderTexture* destination)
{
    // Only the presence of each texture is recorded: a source with no destination gives
    // "OpaqueFilter OnRenderImage source null".
    Record(std::string("OpaqueFilter OnRenderImage ") + (source != nullptr ? "source" : "null") + " " +
           (destination != nullptr ? "destination" : "null"));
}

void RenderObjectProbe::OnRenderObject()
{
    Record("RenderObjectProbe OnRenderObject");
    if (!s_DestroyInCall)
        return;
    // Cleared before the destroy, so only one probe removes its object for each time the switch is
    // set. Later calls just record.
    s_DestroyInCall = false;
    DerozEngine::Object::DestroyImmediate(get_gameObject());
}

void FinalFilter::OnEnable()
{
    if (s_DisableInOnEnable)
        set_enabled(false);
}

void FinalFilter::OnRenderImage(DerozEngine::RenderTexture*, DerozEngine::RenderTexture*)
{
    ThrowInvalidOperationException("filter failed");
}

void SelfDestroyer::Awake()
{
    Record("SelfDestroyer Awake");
    // One switch picks the callback that destroys the object: Awake when it is false, OnEnable
    // when it is true. Both record first, so the events show how far the start-up got.
    if (!s_DestroyInOnEnable)
        DerozEngine::Object::DestroyImmediate(get_gameObject());
}

void SelfDestroyer::OnEnable()
{
    Record("SelfDestroyer OnEnable");
    if (s_DestroyInOnEnable)
        DerozEngine::Object::DestroyImmediate(get_gameObject());
}

void RegisterEngineTestScripts()
{
    // The fixture calls this before every test, but the image is created once per process, so
    // later calls return here. The fixture registers the engine image first, because the classes
    // below take their parent from MonoBehaviour::s_Class.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The fixture uses the same "EngineTestScripts.dll" and an empty namespace to find these
    // classes, so the names must stay in step.
    ManagedImage* const image = ManagedImageCreate("EngineTestScripts", "EngineTestScripts.dll");
    RegisterManagedClass<Lifecycle>(image, "", "Lifecycle")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Lifecycle::Awake>("Awake")
        .Method<&Lifecycle::OnEnable>("OnEnable")
        .Method<&Lifecycle::Start>("Start")
        .Method<&Lifecycle::FixedUpdate>("FixedUpdate")
        .Method<&Lifecycle::Update>("Update")
        .Method<&Lifecycle::LateUpdate>("LateUpdate")
        .Method<&Lifecycle::OnDisable>("OnDisable")
        .Method<&Lifecycle::OnDestroy>("OnDestroy");
    RegisterManagedClass<Coroutines>(image, "", "Coroutines")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Coroutines, m_Awaited))
        .Field(DEROZ_FIELD(Coroutines, m_Operation))
        .Method<&Coroutines::NoYield>("NoYield")
        .Method<&Coroutines::YieldNull>("YieldNull")
        .Method<&Coroutines::WaitZeroSeconds>("WaitZeroSeconds")
        .Method<&Coroutines::Parent>("Parent")
        .Method<&Coroutines::Child>("Child")
        .Method<&Coroutines::WaitForHandle>("WaitForHandle")
        .Method<&Coroutines::WaitForOperation>("WaitForOperation")
        .Method<&Coroutines::Throwing>("Throwing");
    RegisterManagedClass<Receiver>(image, "", "Receiver")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Receiver::TakeFloat>("TakeFloat")
        .Method<&Receiver::TakeInt>("TakeInt")
        .Method<&Receiver::TakeString>("TakeString")
        .Method<&Receiver::TakeObject>("TakeObject")
        .Method<&Receiver::NoArgument>("NoArgument")
        .Method<&Receiver::TwoArguments>("TwoArguments")
        .Method<&Receiver::Routine>("Routine")
        .Method<&Receiver::DestroySelf>("DestroySelf")
        .Method<&Receiver::DestroyDoomed>("DestroyDoomed")
        .Method<&Receiver::OnTransformParentChanged>("OnTransformParentChanged")
        .Method<&Receiver::OnGUI>("OnGUI");
    // Of the classes here, only this one carries image effect attributes.
    RegisterManagedClass<OpaqueFilter>(image, "", "OpaqueFilter")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&OpaqueFilter::Start>("Start")
        .Method<&OpaqueFilter::OnRenderImage>("OnRenderImage")
        .Attribute<DerozEngine::ImageEffectOpaque>()
        .Attribute<DerozEngine::ImageEffectTransformsToLDR>();
    RegisterManagedClass<FinalFilter>(image, "", "FinalFilter")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&FinalFilter::OnEnable>("OnEnable")
        .Method<&FinalFilter::OnRenderImage>("OnRenderImage");
    RegisterManagedClass<RenderObjectProbe>(image, "", "RenderObjectProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&RenderObjectProbe::Start>("Start")
        .Method<&RenderObjectProbe::OnRenderObject>("OnRenderObject");
    RegisterManagedClass<SelfDestroyer>(image, "", "SelfDestroyer")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&SelfDestroyer::Awake>("Awake")
        .Method<&SelfDestroyer::OnEnable>("OnEnable");
}
} // namespace EngineTestScripts
