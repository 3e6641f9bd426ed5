// Physics2DSceneFixture first: it selects the real renderer classes.
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collision2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Physics2D/Module/CollisionListener2D.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Objects/SceneObjectServices.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using DerozEngine::Collision2D;
using DerozEngine::ContactPoint2D;
using DerozEngine::Vector2;

// A null object yields the text "null", so a record can be built even when a collision reports no
// collider. The object names used in this fixture are a few characters long, well within the 128
// bytes of the buffer.
std::string NameOf(DerozEngine::Object* object)
{
    if (object == nullptr)
        return "null";
    char buffer[128];
    ManagedStringToUtf8(object->get_name(), buffer, sizeof(buffer));
    return buffer;
}

// One collision message as the script saw it.
struct HeardCollision
{
    // Receiver, message and the other collider's name joined by single spaces, such as "Crate
    // OnCollisionEnter2D Floor". Find compares the whole text, so a change to this format has to
    // be carried into the tests' strings.
    std::string text;
    bool otherBodyNull;
    // The collider on the other side, as seen by the receiver. Tests compare this pointer with a
    // wrapper they obtained themselves, so it is an identity check, not a comparison of values.
    DerozEngine::Collider2D* collider;
    // Taken from the first contact point, where the receiver's side is called the "other"
    // collider. It stays null when the message carried no contacts.
    DerozEngine::Collider2D* ownCollider;
    Vector2 normal;
    // -1 means the contacts array was null, which keeps that case apart from an empty array.
    // Trigger records leave it at 0.
    int contactCount;
    Vector2 relativeVelocity;
    bool enabled;
    // The name of the other body's object, or of the collider's own object when the other side has
    // no body.
    std::string gameObject;
};

// Records every 2D contact message; a test hook may act from inside one.
class ContactScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnCollisionEnter2D(Collision2D* collision) { Heard("OnCollisionEnter2D", collision); }
    void OnCollisionStay2D(Collision2D* collision) { Heard("OnCollisionStay2D", collision); }
    void OnCollisionExit2D(Collision2D* collision) { Heard("OnCollisionExit2D", collision); }
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) { HeardTrigger("OnTriggerEnter2D", other); }
    void OnTriggerExit2D(DerozEngine::Collider2D* other) { HeardTrigger("OnTriggerExit2D", other); }

    // Shared by all instances, so the messages of both sides end up in one list in delivery order.
    // It outlives a test, which is why SetUp and Steps clear it.
    static inline std::vector<HeardCollision> s_Heard;
    // Runs after the message has been recorded, so whatever the hook destroys or disables cannot
    // change that record. For trigger messages the collision argument is null.
    static inline std::function<void(ContactScript& self, const char* message, Collision2D* collision)> s_OnMessage;

private:
    // Reads everything it needs from the collision before the hook gets control. Values are copied
    // into the record, because a test looks at them after the step has ended.
    void Heard(const char* message, Collision2D* collision)
    {
        HeardCollision heard{};
        heard.text = NameOf(this) + " " + message + " " + NameOf(collision->get_collider());
        heard.otherBodyNull = collision->get_rigidbody() == nullptr;
        heard.collider = collision->get_collider();
        System::ArrayOf<ContactPoint2D>* const contacts = collision->get_contacts();
        heard.contactCount = contacts != nullptr ? contacts->Length() : -1;
        // Guards the access to element 0 against both an empty array and the -1 of a null array.
        // In those cases the normal stays zero and ownCollider null.
        if (heard.contactCount > 0)
        {
            heard.normal = (*contacts)[0].get_normal();
            heard.ownCollider = (*contacts)[0].get_otherCollider();
            // The contact point and the collision must name the same other collider. This is
            // checked here for each message that has contacts, in whichever test it arrives.
            EXPECT_EQ((*contacts)[0].get_collider(), heard.collider);
        }
        heard.relativeVelocity = collision->get_relativeVelocity();
        heard.enabled = collision->get_enabled();
        heard.gameObject = NameOf(collision->get_gameObject());
        s_Heard.push_back(heard);
        if (s_OnMessage)
            s_OnMessage(*this, message, collision);
    }

    // A trigger message has no contacts or velocities, so the text is the one field filled in and
    // the others keep their zero values.
    void HeardTrigger(const char* message, DerozEngine::Collider2D* other)
    {
        HeardCollision heard{};
        heard.text = NameOf(this) + " " + message + " " + NameOf(other);
        s_Heard.push_back(heard);
        if (s_OnMessage)
            s_OnMessage(*this, message, nullptr);
    }
};

void RegisterScriptAndPhysicsClasses()
{
    RegisterEngineTestClasses();
    RegisterPhysics2DSceneClasses();
}

void InitializeScriptAndPhysicsClasses()
{
    MonoBehaviour::InitializeClass();
    InitializePhysics2DSceneClasses();
}

// Mirrors the initialisation in reverse: the physics classes go first, then MonoBehaviour, which
// was set up before them.
void CleanupScriptAndPhysicsClasses()
{
    CleanupPhysics2DSceneClasses();
    MonoBehaviour::CleanupClass();
}

// A 2D scene with real scripts on the engine's own bindings and checked
// destruction.
class Physics2DScriptTest : public EngineScriptingTest
{
protected:
    // The order matters. The runtime, the engine image and the test script image must exist before
    // ContactScript is registered, because that registration looks up the "EngineTestScripts"
    // image and takes MonoBehaviour's class as its parent. The base SetUp follows, and the
    // settings and time managers are put in the context before the first step.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        EngineTestScripts::RegisterEngineTestScripts();
        // The class pointer is static and lasts for the whole process, so the class is registered
        // by the first test and reused by later ones.
        if (ContactScript::s_Class == nullptr)
        {
            RegisterManagedClass<ContactScript>(ManagedImageFind("EngineTestScripts"), "", "ContactScript")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Method<&ContactScript::OnCollisionEnter2D>("OnCollisionEnter2D")
                .Method<&ContactScript::OnCollisionStay2D>("OnCollisionStay2D")
                .Method<&ContactScript::OnCollisionExit2D>("OnCollisionExit2D")
                .Method<&ContactScript::OnTriggerEnter2D>("OnTriggerEnter2D")
                .Method<&ContactScript::OnTriggerExit2D>("OnTriggerExit2D");
        }
        EngineScriptingTest::SetUp();
        InstallSceneObjectServices();
        // Each test gets its own settings object at its reset values, so a test that changes
        // m_ChangeStopsCallbacks does not affect the next one.
        m_Settings = Create<Physics2DSettings>(Physics2DSettings::kClassID);
        m_Settings->Reset();
        SetManagerInContext(kPhysics2DSettings, m_Settings);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Manager = GetPhysics2DManagerObject();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // m_Manager without checking it.
        ASSERT_NE(m_Manager, nullptr);
        ContactScript::s_Heard.clear();
        ContactScript::s_OnMessage = nullptr;
    }

    // The hook is dropped first because it captures locals of the finished test body by reference.
    // A message sent while the base class tears the scene down would otherwise run it on dead
    // variables. The solver tuning is shared state and goes back to its defaults last.
    void TearDown() override
    {
        ContactScript::s_OnMessage = nullptr;
        EngineScriptingTest::TearDown();
        GetSolverTuning() = kSolverDefaultTuning;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterScriptAndPhysicsClasses, &InitializeScriptAndPhysicsClasses, nullptr,
                               &CleanupScriptAndPhysicsClasses);
    }

    // The cast is unchecked, so T::kClassID must identify exactly T. The returned reference is
    // valid until the component is destroyed.
    template <class T>
    static T& Add(Deroz::GameObject& gameObject)
    {
        Deroz::Component* const component = FakeAddComponent(gameObject, T::kClassID);
        component->PostLoadSetup(4);
        return *static_cast<T*>(component);
    }

    // The cast is unchecked: Managed must be the wrapper's class or one of its bases, as when a
    // box collider is fetched as Collider2D. Repeated calls for one object are expected to give
    // the same wrapper, which is what lets tests compare pointers.
    template <class Managed>
    static Managed* WrapperOf(Object& object)
    {
        return static_cast<Managed*>(GetOrCreateScriptingWrapper(&object));
    }

    // A game object with the recording script at (x, y).
    static Deroz::GameObject& MakeScripted(const char* name, const float x, const float y)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        AddScript(*gameObject, "ContactScript");
        return *gameObject;
    }

    // A wide static floor whose top is at y = 0.5.
    static BoxCollider2D& MakeFloor()
    {
        auto& floor = Add<BoxCollider2D>(MakeScripted("Floor", 0.0f, 0.0f));
        // Centred on the origin, the box covers x from -10 to 10 and y from -0.5 to 0.5. Query
        // tests rely on these bounds. It is static because no Rigidbody2D is added to the object.
        floor.SetSize(Vector2f(20.0f, 1.0f));
        floor.Recreate(false, nullptr);
        return floor;
    }

    // A crate resting on the floor: its body on "Crate", its collider on the
    // child "CrateBox".
    Rigidbody2D& MakeCrate()
    {
        Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
        auto& body = Add<Rigidbody2D>(crate);
        // Keeps a crate at rest simulated, so that stay messages do not depend on how long it has
        // been lying still.
        body.SetSleepMode(kRigidbodyNeverSleep);
        Deroz::GameObject& box = MakeScripted("CrateBox", 0.0f, 1.0f);
        // Both objects stand at (0, 1), so keeping the world position gives the child a zero local
        // offset. Parenting comes before the collider is added, so the collider is set up with the
        // crate's body already above it.
        TransformOf(box).SetParent(&TransformOf(crate), kSetParentWorldPositionStays);
        Add<BoxCollider2D>(box);
        return body;
    }

    // Relies on the hierarchy MakeCrate builds: the first child carries a collider whose class is
    // exactly BoxCollider2D. Neither the child nor the collider is checked, so call this before a
    // test destroys either of them.
    static BoxCollider2D& CrateBoxOf(const Rigidbody2D& body)
    {
        Deroz::GameObject& child = TransformOf(body.GetGameObject()).GetChild(0)->GetGameObject();
        return *static_cast<BoxCollider2D*>(child.QueryComponentExactClass(BoxCollider2D::kClassID));
    }

    template <class T>
    static System::ArrayOf<T>* NewArray(const uintptr_t length)
    {
        return System::ArrayOf<T>::From(System::Array::New(ManagedClassOf<T>(), length));
    }

    // A wrapper remains usable as a pointer after its engine object is destroyed. The engine's
    // conversion to bool tells the two states apart, which a null check would not.
    static bool IsAlive(DerozEngine::Object* wrapper) { return DerozEngine::Object::op_Implicit(wrapper); }

    // Advances the simulation by count steps of 0.02 seconds, so Steps(3) covers 0.06 seconds. The
    // log is cleared first and then holds the messages of these steps. Clearing also invalidates
    // pointers that Find returned earlier.
    std::vector<std::string> Steps(const int count)
    {
        ContactScript::s_Heard.clear();
        for (int step = 0; step < count; ++step)
            m_Manager->SimulateStep(0.02f);
        std::vector<std::string> texts;
        for (const HeardCollision& heard : ContactScript::s_Heard)
            texts.push_back(heard.text);
        return texts;
    }

    // Returns the first record with exactly this text, or null. The pointer leads into s_Heard and
    // is good until the next message is recorded or the log is cleared.
    static const HeardCollision* Find(const std::string& text)
    {
        for (const HeardCollision& heard : ContactScript::s_Heard)
        {
            if (heard.text == text)
                return &heard;
        }
        return nullptr;
    }

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DManager* m_Manager = nullptr;
};

TEST_F(Physics2DScriptTest, ScriptsReceiveEachSideOfACollisionAsACollision2D)
{
    BoxCollider2D& floor = MakeFloor();
    Rigidbody2D& body = MakeCrate();
    auto* const crateBox = WrapperOf<DerozEngine::Collider2D>(CrateBoxOf(body));
    auto* const floorBox = WrapperOf<DerozEngine::Collider2D>(floor);
    // The downward speed gives the relative velocity a definite sign, so the test can check that
    // the two sides see opposite values.
    WrapperOf<DerozEngine::Rigidbody2D>(body)->set_velocity(Vector2(0.0f, -1.0f));

    Steps(1);
    // The body's object hears through its body, the child through its collider.
    const HeardCollision* const crate = Find("Crate OnCollisionEnter2D Floor");
    const HeardCollision* const child = Find("CrateBox OnCollisionEnter2D Floor");
    const HeardCollision* const ground = Find("Floor OnCollisionEnter2D CrateBox");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(ground, nullptr);

    // The crate's side: no other body, the floor's collider, normals up from
    // the floor, its own velocity relative to the floor's.
    EXPECT_TRUE(crate->otherBodyNull);
    // Pointer equality also shows that the message delivers the existing wrapper of the floor's
    // collider rather than a second one.
    EXPECT_EQ(crate->collider, floorBox);
    EXPECT_EQ(crate->ownCollider, crateBox);
    EXPECT_GE(crate->contactCount, 1);
    EXPECT_NEAR(crate->normal.y, 1.0f, 1e-4f);
    EXPECT_LT(crate->relativeVelocity.y, 0.0f);
    EXPECT_TRUE(crate->enabled);
    EXPECT_EQ(crate->gameObject, "Floor") << "no other body: the collider's object";
    // The floor's side: the crate's body, normals down, the opposite velocity.
    EXPECT_FALSE(ground->otherBodyNull);
    EXPECT_EQ(ground->collider, crateBox);
    EXPECT_EQ(ground->ownCollider, floorBox);
    EXPECT_NEAR(ground->normal.y, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ground->relativeVelocity.y, -crate->relativeVelocity.y);
    EXPECT_EQ(ground->gameObject, "Crate") << "the other body's object, not its collider's";

    // This clears the log, so crate, child and ground must not be read from here on.
    const std::vector<std::string> stay = Steps(1);
    EXPECT_NE(Find("Crate OnCollisionStay2D Floor"), nullptr);
    EXPECT_NE(Find("Floor OnCollisionStay2D CrateBox"), nullptr);

    // Lifted away without gravity: the exit reaches both sides.
    body.SetGravityScale(0.0f);
    // At 30 units per second the crate rises 0.6 units in each step and about 1.8 in three, well
    // clear of the floor. The three steps share one log, so the exit is found whichever of them
    // reports it.
    WrapperOf<DerozEngine::Rigidbody2D>(body)->set_velocity(Vector2(0.0f, 30.0f));
    Steps(3);
    EXPECT_NE(Find("Crate OnCollisionExit2D Floor"), nullptr);
    EXPECT_NE(Find("Floor OnCollisionExit2D CrateBox"), nullptr);
}

TEST_F(Physics2DScriptTest, AKeptCollisionAnswersTheColliderOnceTheOtherBodyIsGone)
{
    MakeFloor();
    Rigidbody2D& body = MakeCrate();
    Collision2D* kept = nullptr;
    // The floor's message is the one to keep: its other side has a body on "Crate" and a collider
    // on "CrateBox", so the two possible answers have different names. On the crate's side the
    // other object has no body and both answers would be "Floor".
    ContactScript::s_OnMessage = [&](ContactScript& self, const char* message, Collision2D* collision)
    {
        if (NameOf(&self) == "Floor" && std::string(message) == "OnCollisionEnter2D")
            kept = collision;
    };
    Steps(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(NameOf(kept->get_gameObject()), "Crate");
    EXPECT_EQ(NameOf(kept->get_transform()), "Crate");
    // Removes the body component alone. The objects "Crate" and "CrateBox" and the collider stay,
    // which leaves the collision a collider to fall back on.
    DerozEngine::Object::DestroyImmediate(WrapperOf<DerozEngine::Rigidbody2D>(body));
    EXPECT_EQ(NameOf(kept->get_gameObject()), "CrateBox") << "a destroyed body counts as none";
    EXPECT_EQ(NameOf(kept->get_transform()), "CrateBox");

    // With neither a body nor a collider there is no object to answer with, and the call raises a
    // managed exception instead of returning null.
    Collision2D* const empty = ManagedNew<Collision2D>();
    EXPECT_NE(RaisedManagedException([&] { empty->get_gameObject(); }), nullptr);
}

TEST_F(Physics2DScriptTest, ScriptsDestroyingOrDisablingInsideADeliveryLeaveTheWorldSound)
{
    enum Action
    {
        kDestroyOwnCollider,
        kDestroyOtherObject,
        kDisableOwnCollider,
        kDestroyOwnBody,
        // This acts on the child "CrateBox", which holds the collider, and not on the "Crate"
        // object whose script receives the message.
        kDeactivateOwnObject,
    };
    // Five actions under two settings give ten rounds. Each builds its own floor and crate and
    // removes them at the end, because records are found by name and leftovers from an earlier
    // round would match too.
    for (const bool changeStops : {false, true})
    {
        for (const Action action :
             {kDestroyOwnCollider, kDestroyOtherObject, kDisableOwnCollider, kDestroyOwnBody, kDeactivateOwnObject})
        {
            SCOPED_TRACE(testing::Message() << "action " << action << " change stops " << changeStops);
            m_Settings->m_ChangeStopsCallbacks = changeStops;
            BoxCollider2D& floor = MakeFloor();
            Rigidbody2D& body = MakeCrate();
            Deroz::GameObject& box = CrateBoxOf(body).GetGameObject();
            auto* const ownCollider = WrapperOf<DerozEngine::Collider2D>(CrateBoxOf(body));
            auto* const ownBody = WrapperOf<DerozEngine::Rigidbody2D>(body);
            // The objects are held through wrappers, since the native references floor and body
            // may dangle after the action. A wrapper can still be asked whether its object is
            // alive.
            auto* const floorObject = WrapperOf<DerozEngine::GameObject>(floor.GetGameObject());
            auto* const crateObject = WrapperOf<DerozEngine::GameObject>(body.GetGameObject());
            int acted = 0;
            ContactScript::s_OnMessage = [&](ContactScript& self, const char* message, Collision2D*)
            {
                // Acts on the crate's enter message alone. The other scripts in the scene use the
                // same hook and must pass through it without effect.
                if (NameOf(&self) != "Crate" || std::string(message) != "OnCollisionEnter2D")
                    return;
                ++acted;
                switch (action)
                {
                case kDestroyOwnCollider:
                    // Destroy is delayed, so the object still exists for the rest of this delivery
                    // and goes in RunFrame. Disabling and deactivating are instead requested
                    // directly, in the middle of the delivery.
                    DerozEngine::Object::Destroy(ownCollider);
                    break;
                case kDestroyOtherObject:
                    DerozEngine::Object::Destroy(floorObject);
                    break;
                case kDisableOwnCollider:
                    ownCollider->set_enabled(false);
                    break;
                case kDestroyOwnBody:
                    DerozEngine::Object::Destroy(ownBody);
                    break;
                case kDeactivateOwnObject:
                    WrapperOf<DerozEngine::GameObject>(box)->SetActive(false);
                    break;
                }
            };
            Steps(1);
            // The hook refers to locals of this round, so it is removed before they go out of
            // scope. That also keeps later steps from repeating the action.
            ContactScript::s_OnMessage = nullptr;
            EXPECT_EQ(acted, 1);
            RunFrame(); // the delayed destructions
            // Steps clears the log, so the search below covers these three steps and the frame
            // after them, not the step in which the action ran.
            Steps(3);
            RunFrame();
            EXPECT_EQ(Find("CrateBox OnCollisionExit2D Floor"), nullptr) << "a change inside a delivery sends no exit";

            // Whatever is left goes; no record may outlive its colliders.
            DerozEngine::Object::DestroyImmediate(crateObject);
            // After kDestroyOtherObject the floor is already gone, and destroying it again has to
            // be avoided.
            if (IsAlive(floorObject))
                DerozEngine::Object::DestroyImmediate(floorObject);
            Steps(1);
            EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u);
        }
    }
}

TEST_F(Physics2DScriptTest, DestroyImmediateIsRefusedWhileContactsAreReported)
{
    BoxCollider2D& floor = MakeFloor();
    MakeCrate();
    auto* const floorCollider = WrapperOf<DerozEngine::Collider2D>(floor);
    // The immediate destruction is attempted from inside the crate's enter message, while the step
    // is still reporting contacts. The target is the collider on the other side of that same
    // contact.
    ContactScript::s_OnMessage = [&](ContactScript& self, const char* message, Collision2D*)
    {
        if (NameOf(&self) == "Crate" && std::string(message) == "OnCollisionEnter2D")
            DerozEngine::Object::DestroyImmediate(floorCollider);
    };
    LogCapture log;
    Steps(1);
    // Exactly one message is expected, because the crate hears a single enter in this step and so
    // makes a single attempt.
    EXPECT_EQ(CountContaining(log, "Destroying components immediately is not permitted during physics "
                                   "trigger/contact"),
              1);
    EXPECT_TRUE(IsAlive(floorCollider));
    EXPECT_NE(Find("Floor OnCollisionEnter2D CrateBox"), nullptr) << "the delivery went on";
}

TEST_F(Physics2DScriptTest, QueryCallsWriteHitsAndArraysOfWrappers)
{
    BoxCollider2D& floor = MakeFloor();
    auto* const floorBox = WrapperOf<DerozEngine::Collider2D>(floor);
    const float infinity = std::numeric_limits<float>::infinity();

    // A miss returns 0 and leaves the caller's record as it was passed.
    DerozEngine::RaycastHit2D hit{};
    // A hit's fraction lies between 0 and 1, so 7 can't come from a query. If it is still there
    // afterwards, the record was not written.
    hit.m_Fraction = 7.0f;
    // The line runs level at y = 3, above the floor's top at 0.5, and so misses. The mask -1
    // selects all layers and the infinite range sets no depth limit.
    DerozEngine::Physics2D::Internal_Linecast(Vector2(-5.0f, 3.0f), Vector2(5.0f, 3.0f), -1, -infinity, infinity, hit);
    EXPECT_EQ(hit.m_Fraction, 7.0f);
    EXPECT_EQ(hit.get_collider(), nullptr);
    // The line drops 4.5 units from y = 3 to y = -1.5 and meets the floor's top at 0.5 after 2.5
    // of them, giving a fraction of 2.5 / 4.5, about 0.556.
    hit = DerozEngine::Physics2D::Linecast(Vector2(0.0f, 3.0f), Vector2(0.0f, -1.5f), -1);
    EXPECT_EQ(hit.get_collider(), floorBox);
    EXPECT_NEAR(hit.get_point().y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.get_fraction(), 2.5f / 4.5f, 1e-4f);
    hit = DerozEngine::Physics2D::Raycast(Vector2(3.0f, 3.0f), Vector2(0.0f, -1.0f), 10.0f, -1);
    EXPECT_EQ(hit.get_collider(), floorBox);
    EXPECT_NEAR(hit.get_normal().y, 1.0f, 1e-4f);

    // Points along z through (0, 0), which lies inside the floor's rectangle. The second ray
    // passes at x = 50, far beyond the floor's edge at x = 10.
    const DerozEngine::Ray down(DerozEngine::Vector3(0.0f, 0.0f, -10.0f), DerozEngine::Vector3(0.0f, 0.0f, 1.0f));
    System::ArrayOf<DerozEngine::RaycastHit2D>* hits =
        DerozEngine::Physics2D::GetRayIntersectionAll(down, infinity, -1);
    ASSERT_NE(hits, nullptr);
    ASSERT_EQ(hits->Length(), 1);
    EXPECT_EQ((*hits)[0].get_collider(), floorBox);
    const DerozEngine::Ray away(DerozEngine::Vector3(50.0f, 0.0f, -10.0f), DerozEngine::Vector3(0.0f, 0.0f, 1.0f));
    hits = DerozEngine::Physics2D::GetRayIntersectionAll(away, infinity, -1);
    ASSERT_NE(hits, nullptr) << "no hit is an empty array, not null";
    EXPECT_EQ(hits->Length(), 0);

    // The circle around (1, 0) with radius 0.25 lies wholly inside the floor, so the overlap does
    // not depend on touching an outline.
    System::ArrayOf<DerozEngine::Collider2D*>* const overlaps =
        DerozEngine::Physics2D::OverlapCircleAll(Vector2(1.0f, 0.0f), 0.25f);
    ASSERT_NE(overlaps, nullptr);
    ASSERT_EQ(overlaps->Length(), 1);
    EXPECT_EQ((*overlaps)[0], floorBox);
}

TEST_F(Physics2DScriptTest, ComponentCallsReachTheirComponents)
{
    Rigidbody2D& body = MakeCrate();
    Deroz::GameObject& crate = body.GetGameObject();
    BoxCollider2D& box = CrateBoxOf(body);
    // Half of the new width is the 1.0 expected from the bounds' extents below. The centre stays
    // at the crate's height of 1.
    box.SetSize(Vector2f(2.0f, 0.5f));
    box.Recreate(false, nullptr);
    auto* const managedBody = WrapperOf<DerozEngine::Rigidbody2D>(body);
    auto* const managedBox = WrapperOf<DerozEngine::BoxCollider2D>(box);

    EXPECT_EQ(managedBox->get_attachedRigidbody(), managedBody) << "the parent's body";
    EXPECT_EQ(managedBox->get_size().x, 2.0f);
    const DerozEngine::Bounds bounds = managedBox->get_bounds();
    EXPECT_NEAR(bounds.get_center().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.get_extents().x, 1.0f, 1e-3f);

    // The move is carried out by the simulation, so the position is read after a step and not
    // straight after the call.
    managedBody->MovePosition(Vector2(3.0f, 4.0f));
    m_Manager->SimulateStep(0.02f);
    EXPECT_NEAR(managedBody->get_position().x, 3.0f, 1e-4f);
    managedBody->set_gravityScale(0.0f);
    managedBody->set_velocity(Vector2(1.0f, 2.0f));
    EXPECT_EQ(managedBody->get_velocity().y, 2.0f);
    managedBody->set_angularVelocity(90.0f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 1e-3f) << "degrees per second";
    managedBody->set_isKinematic(true);
    EXPECT_TRUE(body.GetIsKinematic());
    managedBody->set_isKinematic(false);
    // The gravity scale of 0 set earlier must survive switching the body to kinematic and back.
    EXPECT_EQ(body.GetGravityScale(), 0.0f);

    // An edge refuses a single point with the error and keeps its own.
    Deroz::GameObject& ledge = *MakeGameObject("Ledge", {});
    EdgeCollider2D& edge = Add<EdgeCollider2D>(ledge);
    auto* const managedEdge = WrapperOf<DerozEngine::EdgeCollider2D>(edge);
    const size_t pointsBefore = edge.GetPoints().size();
    {
        LogCapture log;
        System::ArrayOf<Vector2>* const one = NewArray<Vector2>(1);
        managedEdge->set_points(one);
        // The capture accumulates over its scope: the single point logs the first error and the
        // null array the second, hence 1 and then 2.
        EXPECT_EQ(CountContaining(log, "Invalid points assigned to 2D edge collider."), 1);
        managedEdge->set_points(nullptr);
        EXPECT_EQ(CountContaining(log, "Invalid points assigned to 2D edge collider."), 2);
    }
    EXPECT_EQ(edge.GetPoints().size(), pointsBefore);
    // The accepted case follows the refused ones on the same edge, which shows that a refusal does
    // not block later assignments. A value in the last element proves that the array was copied to
    // its end.
    System::ArrayOf<Vector2>* const three = NewArray<Vector2>(3);
    (*three)[2] = Vector2(4.0f, 1.0f);
    managedEdge->set_points(three);
    ASSERT_EQ(edge.GetPoints().size(), 3u);
    EXPECT_EQ(edge.GetPoints()[2].x, 4.0f);

    // Null connects the joint to the world: instance 0.
    Deroz::GameObject& anchor = *MakeGameObject("Anchor", {});
    // Added before the joint, so the joint has a body on its own object to connect from.
    Rigidbody2D& anchorBody = Add<Rigidbody2D>(anchor);
    DistanceJoint2D& joint = Add<DistanceJoint2D>(anchor);
    auto* const managedJoint = WrapperOf<DerozEngine::Joint2D>(joint);
    managedJoint->set_connectedBody(managedBody);
    EXPECT_EQ(joint.GetConnectedRigidbody(), &body);
    managedJoint->set_connectedBody(nullptr);
    EXPECT_EQ(joint.GetConnectedRigidbody(), nullptr);
    (void)anchorBody;

    ConstantForce2D& force = Add<ConstantForce2D>(crate);
    auto* const managedForce = WrapperOf<DerozEngine::ConstantForce2D>(force);
    managedForce->set_relativeForce(Vector2(0.5f, -2.0f));
    managedForce->set_torque(3.0f);
    EXPECT_EQ(force.GetRelativeForce().y, -2.0f);
    EXPECT_EQ(force.GetTorque(), 3.0f);

    // A destroyed body raises a message-less NullReferenceException.
    DestroyObjectWithChecks(&body, true);
    // The wrapper outlives the native body destroyed above. The call on it must surface as a
    // managed exception, which the helper hands back, while the native reference body may no
    // longer be used.
    System::Exception* const raised = RaisedManagedException([&] { managedBody->set_velocity(Vector2(1.0f, 1.0f)); });
    ASSERT_NE(raised, nullptr);
    // Compares the exact class, so an exception derived from NullReferenceException would not
    // pass.
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "");
}
TEST_F(Physics2DScriptTest, TheRelativeForceIsStoredAsGivenAndADestroyedComponentRaises)
{
    Rigidbody2D& body = MakeCrate();
    ConstantForce2D& force = Add<ConstantForce2D>(body.GetGameObject());
    auto* const managedForce = WrapperOf<DerozEngine::ConstantForce2D>(force);

    // Each value replaces the last one, neither clamped nor normalised.
    managedForce->set_relativeForce(Vector2(0.0f, 0.0f));
    EXPECT_EQ(force.GetRelativeForce(), Vector2f(0.0f, 0.0f));
    managedForce->set_relativeForce(Vector2(0.5f, -2.0f));
    EXPECT_EQ(force.GetRelativeForce(), Vector2f(0.5f, -2.0f));
    // One very large and one very small component: a clamp would change the first, and normalising
    // would change both. The exact comparison leaves no tolerance to hide that.
    managedForce->set_relativeForce(Vector2(1.0e6f, 0.009f));
    EXPECT_EQ(force.GetRelativeForce(), Vector2f(1.0e6f, 0.009f));

    // Destroys the force component but leaves its body and game object alive, so the exception
    // must come from the missing component itself.
    DestroyObjectWithChecks(&force, true);
    System::Exception* const raised =
        RaisedManagedException([&] { managedForce->set_relativeForce(Vector2(3.0f, 3.0f)); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "");
}

} // namespace
