/*
 * Describes the two test images to the managed runtime by hand, class by class, and defines the
 * script methods too long for the header. The engine image is registered before the script image,
 * because script classes name engine classes as their parents. The method bodies either yield
 * once, add to static counters or throw, which gives a test a visible result for each kind of
 * invocation.
 */
#include "Tests/Runtime/Mono/GlueTestImage.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace GlueTests
{
namespace Scripts
{
namespace
{
// A coroutine with a single null step: the first MoveNext stops at the yield and the second
// finishes. It serves both the valid coroutine Start and the malformed coroutine Update.
ManagedIterator YieldOnce()
{
    co_yield nullptr;
}
} // namespace

System::Collections::IEnumerator* CoroutineStart::Start()
{
    return YieldOnce();
}

System::Collections::IEnumerator* Malformed::Update()
{
    return YieldOnce();
}

// The sums are static and are not reset here, so they carry over between calls. From zero, (2,
// 1.5, true) then (3, 0.5, false) leaves a total of 5, a weight of 2.0 and an enabled count of 1.
void Calls::Accumulate(const int32_t count, const float weight, const bool enabled)
{
    s_Total += count;
    s_Weight += weight;
    s_EnabledCount += enabled ? 1 : 0;
}

void Calls::Throw()
{
    ThrowInvalidOperationException("the glue test method failed");
}

// Leaves by exception, so the caller gets no bool and must look at the exception instead of a
// result.
bool Calls::ThrowReturningBool()
{
    ThrowInvalidOperationException("the glue test method failed");
}
} // namespace Scripts

namespace
{
constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;

// Parent and Interface take the value s_Class has at the time of the call, so a base or interface
// must be registered before the classes that name it. Moving Component above Object, for example,
// would pass a parent that is not set yet.
void RegisterEngineImage()
{
    using namespace Engine;
    ManagedImage* const image = ManagedImageCreate("DerozEngine", "DerozEngine.dll");
    RegisterManagedClass<Object>(image, "DerozEngine", "Object")
        .Field(DEROZ_FIELD(Object, m_InstanceID), kFieldAttributePrivate)
        .Field("m_CachedPtr", offsetof(Object, m_CachedPtr), TypeOf<void*>(), kFieldAttributePrivate);
    RegisterManagedClass<Component>(image, "DerozEngine", "Component").Parent(Object::s_Class);
    RegisterManagedClass<Behaviour>(image, "DerozEngine", "Behaviour").Parent(Component::s_Class);
    RegisterManagedClass<MonoBehaviour>(image, "DerozEngine", "MonoBehaviour").Parent(Behaviour::s_Class);
    RegisterManagedClass<ScriptableObject>(image, "DerozEngine", "ScriptableObject").Parent(Object::s_Class);
    RegisterManagedClass<Transform>(image, "DerozEngine", "Transform").Parent(Component::s_Class);
    RegisterManagedClass<GameObject>(image, "DerozEngine", "GameObject").Parent(Object::s_Class);
    // Registered ahead of Rigidbody2D here and Player in the script image, which both list it as
    // an interface.
    RegisterManagedInterface<IDamageable>(image, "DerozEngine", "IDamageable")
        .Method<&IDamageable::Damage>("Damage", kPublicVirtual);
    RegisterManagedClass<Rigidbody2D>(image, "DerozEngine", "Rigidbody2D")
        .Parent(Component::s_Class)
        .Interface(IDamageable::s_Class);
    RegisterManagedClass<Collision>(image, "DerozEngine", "Collision");
    RegisterManagedClass<DerozException>(image, "DerozEngine", "DerozException")
        .Parent(System::SystemException::s_Class);
    RegisterManagedClass<UnhandledExceptionHandler>(image, "DerozEngine", "UnhandledExceptionHandler")
        .Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher", kPublicStatic);
    // The list's element type is Component, so this comes after that class is registered.
    RegisterManagedListInstance<Component*>();
}

void RegisterScriptImage()
{
    using namespace Scripts;
    ManagedImage* const image = ManagedImageCreate("Assembly-CSharp", "Assembly-CSharp.dll");
    // The names A and AB share a prefix and have separate counters, so a lookup that matched only
    // the start of a name would show up in the wrong one.
    RegisterManagedClass<Player>(image, "", "Player")
        .Parent(Engine::MonoBehaviour::s_Class)
        .Interface(Engine::IDamageable::s_Class)
        .Method<&Player::Update>("Update")
        .Method<&Player::Awake>("Awake")
        .Method<&Player::A>("A")
        .Method<&Player::AB>("AB")
        .Method<&Player::Damage>("Damage", kPublicVirtual);
    RegisterManagedClass<CoroutineStart>(image, "", "CoroutineStart")
        .Parent(Engine::MonoBehaviour::s_Class)
        .Method<&CoroutineStart::Start>("Start")
        .Method<&CoroutineStart::Update>("Update");
    // LateUpdate has an ordinary signature, so the class holds one well-formed message beside the
    // three malformed ones.
    RegisterManagedClass<Malformed>(image, "", "Malformed")
        .Parent(Engine::MonoBehaviour::s_Class)
        .Method<&Malformed::Update>("Update")
        .Method<&Malformed::Awake>("Awake")
        .Method<&Malformed::OnCollisionEnter>("OnCollisionEnter")
        .Method<&Malformed::LateUpdate>("LateUpdate");
    // The suffix `1 is the metadata form of a generic type's name, giving its number of type
    // parameters.
    RegisterManagedClass<Generic>(image, "", "Generic`1").Parent(Engine::MonoBehaviour::s_Class).GenericDefinition();
    // The one script class in a namespace; a lookup must pass "Game" for it and an empty namespace
    // for the others.
    RegisterManagedClass<Settings>(image, "Game", "Settings").Parent(Engine::ScriptableObject::s_Class);
    RegisterManagedClass<Plain>(image, "", "Plain");
    RegisterManagedClass<Calls>(image, "", "Calls")
        .Method<&Calls::Accumulate>("Accumulate", kPublicStatic)
        .Method<&Calls::Throw>("Throw", kPublicStatic)
        .Method<&Calls::ReturnTrue>("ReturnTrue", kPublicStatic)
        .Method<&Calls::ThrowReturningBool>("ThrowReturningBool", kPublicStatic)
        .Method<&Calls::Pair>("Pair", kPublicStatic);
}
} // namespace

// Fixtures call this in every SetUp, while the images and the s_Class pointers last for the whole
// process, so the static flag keeps them from being registered twice.
void RegisterGlueTestImages()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineImage();
    RegisterScriptImage();
}
} // namespace GlueTests
