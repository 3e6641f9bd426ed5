// The script fixture first: the physics fixture's scene classes join it.
#include "Tests/Runtime/Mono/EngineTestFixture.h"

#include <cmath>

#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Collision.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics/RaycastHit.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

namespace
{
// A null object becomes the text "null", so a collision without a collider shows up in the
// compared message rather than being dereferenced. The returned string copies the local buffer,
// which holds 127 characters of name plus the terminator.
std::string NameOf(DerozEngine::Object* object)
{
    if (object == nullptr)
        return "null";
    char buffer[128];
    ManagedStringToUtf8(object->get_name(), buffer, sizeof(buffer));
    return buffer;
}

// Records each collision message the script receives.
class CollisionScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Everything of interest is copied into plain values while the message is being handled, so
    // the test can check it after the step without keeping pointers to the managed collision or
    // its arrays.
    void OnCollisionEnter(DerozEngine::Collision* collision)
    {
        Heard entry;
        entry.text = NameOf(this) + " OnCollisionEnter " + NameOf(collision->get_collider());
        entry.bodyNull = collision->get_rigidbody() == nullptr;
        System::ArrayOf<DerozEngine::ContactPoint>* const contacts = collision->get_contacts();
        // A length of -1 marks a null array and 0 an empty one, so a test can tell the two apart.
        // In both cases normalY stays 0, since element 0 is read only when there is at least one
        // contact.
        entry.contactCount = contacts != nullptr ? contacts->Length() : -1;
        if (entry.contactCount > 0)
            entry.normalY = (*contacts)[0].m_Normal.y;
        s_Heard.push_back(entry);
    }

    struct Heard
    {
        std::string text;
        bool bodyNull = false;
        int contactCount = 0;
        float normalY = 0.0f;
    };
    // The list is shared by all instances, which lets one test see the order in which two scripts
    // were called. It outlives a single test, so SetUp has to clear it.
    static inline std::vector<Heard> s_Heard;
};

// RegisterClassCallbacks takes one function for each stage, so the script classes and the physics
// scene classes are joined here and in the two functions below.
void RegisterScriptAndPhysicsClasses()
{
    RegisterEngineTestClasses();
    RegisterPhysicsSceneClasses();
}

void InitializeScriptAndPhysicsClasses()
{
    MonoBehaviour::InitializeClass();
    InitializePhysicsSceneClasses();
}

// The order is the reverse of initialization, where MonoBehaviour comes first and the physics
// classes follow.
void CleanupScriptAndPhysicsClasses()
{
    PhysicsManager::CleanupClass();
    MonoBehaviour::CleanupClass();
}

// The managed 3D physics API over the engine's own internal calls.
class PhysicsBindingsTests : public EngineScriptingTest
{
protected:
    // The order matters: CollisionScript is registered into an image found by name and takes
    // MonoBehaviour's managed class as its parent, so the runtime, the engine image and the test
    // scripts have to be registered before it. The native managers are created after the base
    // set-up has run.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        EngineTestScripts::RegisterEngineTestScripts();
        // The class pointer is static and still set when the next test of the same process starts,
        // so the script is registered by the first test and skipped by the later ones.
        if (CollisionScript::s_Class == nullptr)
        {
            RegisterManagedClass<CollisionScript>(ManagedImageFind("EngineTestScripts"), "", "CollisionScript")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Method<&CollisionScript::OnCollisionEnter>("OnCollisionEnter");
        }
        CollisionScript::s_Heard.clear();
        EngineScriptingTest::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Manager = Create<PhysicsManager>(PhysicsManager::kClassID);
        m_Manager->Reset();
        SetManagerInContext(kPhysicsManager, m_Manager);
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterScriptAndPhysicsClasses, &InitializeScriptAndPhysicsClasses, nullptr,
                               &CleanupScriptAndPhysicsClasses);
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsBindingsTests, RaysWithoutADirectionMeetNothing)
{
    using DerozEngine::Vector3;
    DerozEngine::RaycastHit hit{};
    // The made-up non-null pointer is there to be overwritten. If the miss left the hit untouched,
    // the check below would still find 0x10; it is compared but not followed.
    hit.m_Collider = reinterpret_cast<DerozEngine::Collider*>(uintptr_t(0x10));
    EXPECT_FALSE(DerozEngine::Physics::Internal_Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0), hit, 100.0f, -1,
                                                        DerozEngine::QueryTriggerInteraction::UseGlobal));
    EXPECT_EQ(hit.m_Collider, nullptr);

    // This direction has a length of 1e-6 rather than exactly zero, so a plain comparison with the
    // zero vector would let it through. The answer has to be an empty array and not null, because
    // scripts read its length directly.
    System::ArrayOf<DerozEngine::RaycastHit>* const all = DerozEngine::Physics::RaycastAll(
        Vector3(0, 0, 0), Vector3(0, 1e-6f, 0), 100.0f, -1, DerozEngine::QueryTriggerInteraction::UseGlobal);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Length(), 0);
    // The table of scripting classes must hold the managed RaycastHit class by now, although
    // neither query produced a hit.
    EXPECT_NE(GetPhysicsScriptingClasses().raycastHit, nullptr);
}

TEST_F(PhysicsBindingsTests, AColliderWithoutABodyHasNoAttachedBody)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Box", {});
    Deroz::Component* const native = FakeAddComponent(*gameObject, TestBoxCollider::kClassID);
    DerozEngine::Collider* const collider = static_cast<DerozEngine::Collider*>(GetOrCreateScriptingWrapper(native));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->get_attachedRigidbody(), nullptr);

    // A destroyed collider raises a null reference.
    FakeDestroyObjectWithChecks(gameObject, 0);
    // The managed wrapper is still referenced here after its native collider has gone. The getter
    // has to notice that and raise, and the helper hands back the exception instead of letting it
    // end the test.
    System::Exception* const raised = RaisedManagedException([&] { collider->get_attachedRigidbody(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "");
}

TEST_F(PhysicsBindingsTests, EachReceiverSeesTheOtherSideOfTheRecord)
{
    Deroz::GameObject* const first = MakeGameObject("First", {});
    Deroz::GameObject* const second = MakeGameObject("Second", {});
    Collider* const a = static_cast<Collider*>(FakeAddComponent(*first, TestBoxCollider::kClassID));
    Collider* const b = static_cast<Collider*>(FakeAddComponent(*second, TestBoxCollider::kClassID));
    ContactPointNode points[2];
    // The record describes its points as a linked list, so the links, the first and last pointers
    // and the count of 2 set below have to agree.
    points[0].next = &points[1];
    points[1].previous = &points[0];
    for (int index = 0; index < 2; ++index)
    {
        points[index].colliderA = a;
        points[index].colliderB = b;
        points[index].point = Vector3f(static_cast<float>(index), 0.0f, 0.0f);
        points[index].normal = Vector3f(0.0f, 1.0f, 0.0f);
    }
    ContactRecord record;
    record.events = 4;
    record.colliderA = a;
    record.colliderB = b;
    record.totalImpulse = Vector3f(0.0f, 5.0f, 0.0f);
    record.relativeVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    record.firstPoint = &points[0];
    record.lastPoint = &points[1];
    record.pointCount = 2;

    // GetIPhysics gives the module's interface only between this call and DestroyPhysicsModule at
    // the end, where the test checks that it is null again.
    CreatePhysicsModule();
    ASSERT_NE(GetIPhysics(), nullptr);
    // Only this flag changes between the two conversions, so each difference between the two
    // collisions comes from the choice of receiver.
    record.receiverSideB = false;
    DerozEngine::Collision* const seenByA =
        static_cast<DerozEngine::Collision*>(GetIPhysics()->CreateCollisionObject(record));
    record.receiverSideB = true;
    DerozEngine::Collision* const seenByB =
        static_cast<DerozEngine::Collision*>(GetIPhysics()->CreateCollisionObject(record));
    ASSERT_NE(seenByA, nullptr);
    ASSERT_NE(seenByB, nullptr);

    EXPECT_EQ(seenByA->get_collider(), GetOrCreateScriptingWrapper(b));
    EXPECT_EQ(seenByB->get_collider(), GetOrCreateScriptingWrapper(a));
    EXPECT_EQ(seenByA->get_rigidbody(), nullptr);
    // The stored velocity (1, 2, 3) is negated for side A and passed on as it is for side B,
    // giving y values of -2 and 2. Normals go the other way round: the stored y of 1 stays 1 for A
    // and becomes -1 for B.
    EXPECT_EQ(seenByA->get_relativeVelocity().y, -2.0f);
    EXPECT_EQ(seenByB->get_relativeVelocity().y, 2.0f);
    EXPECT_EQ(seenByA->get_impulse().y, 5.0f);
    ASSERT_EQ(seenByA->get_contacts()->Length(), 2);
    ASSERT_EQ(seenByB->get_contacts()->Length(), 2);
    // Element 1 comes from the second node, whose x is 1, so these checks also prove that the
    // conversion follows the next link beyond the first point.
    const DerozEngine::ContactPoint& contactA = (*seenByA->get_contacts())[1];
    const DerozEngine::ContactPoint& contactB = (*seenByB->get_contacts())[1];
    EXPECT_EQ(contactA.m_Point.x, 1.0f);
    EXPECT_EQ(contactA.m_Normal.y, 1.0f);
    EXPECT_EQ(contactB.m_Normal.y, -1.0f);
    EXPECT_EQ(contactA.m_ThisColliderInstanceID, a->GetInstanceID());
    EXPECT_EQ(contactA.m_OtherColliderInstanceID, b->GetInstanceID());
    EXPECT_EQ(contactB.m_ThisColliderInstanceID, b->GetInstanceID());

    // No points: an empty contacts array.
    record.firstPoint = nullptr;
    // lastPoint still refers to the second node. A null first pointer with a zero count is enough
    // to give an empty array.
    record.pointCount = 0;
    DerozEngine::Collision* const empty =
        static_cast<DerozEngine::Collision*>(GetIPhysics()->CreateCollisionObject(record));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->get_contacts(), nullptr);
    EXPECT_EQ(empty->get_contacts()->Length(), 0);
    DestroyPhysicsModule();
    EXPECT_EQ(GetIPhysics(), nullptr);
}

// Follows one contact the whole way: a kit pair is injected into the scene, the fixed step turns
// it into a collision for each side, and each script records what it was handed.
TEST_F(PhysicsBindingsTests, ScriptsHearOnCollisionEnterWithTheOtherSidesCollision)
{
    m_Manager->PostLoadSetup(0);
    CreatePhysicsModule();
    Deroz::GameObject* const first = MakeGameObject("First", {});
    Deroz::GameObject* const second = MakeGameObject("Second", {});
    AddScript(*first, "CollisionScript");
    AddScript(*second, "CollisionScript");
    Collider* const a = static_cast<Collider*>(FakeAddComponent(*first, TestBoxCollider::kClassID));
    Collider* const b = static_cast<Collider*>(FakeAddComponent(*second, TestBoxCollider::kClassID));
    // Adding the collider must already have created its kit shape, because the pair below is built
    // from the shapes and the actors that hold them.
    ASSERT_NE(a->GetShape(), nullptr);
    ASSERT_NE(b->GetShape(), nullptr);

    PhysicsKit::ContactPoint point;
    point.position = PhysicsKit::Vec3{0.0f, 0.5f, 0.0f};
    point.normal = PhysicsKit::Vec3{0.0f, 1.0f, 0.0f};
    point.impulse = 1.0f;
    PhysicsKit::ContactPairHeader header;
    // Index 0 is First and index 1 is Second in both the header and the pair. The two must use the
    // same order, or the actors would not match their shapes.
    header.actors[0] = a->GetShape()->GetActor();
    header.actors[1] = b->GetShape()->GetActor();
    PhysicsKit::ContactPair pair;
    pair.shapes[0] = a->GetShape();
    pair.shapes[1] = b->GetShape();
    pair.events = PhysicsKit::kPairNotifyTouchFound;
    pair.points = &point;
    pair.pointCount = 1;
    pair.flags = PhysicsKit::kContactHasImpulses;
    // The injected pair stands in for a contact found by the simulation. The scripts' list is read
    // only after FixedUpdate, the step that has to deliver it.
    GetPhysicsScene()->InjectContactPair(header, pair);
    m_Manager->FixedUpdate();

    ASSERT_EQ(CollisionScript::s_Heard.size(), 2u);
    // The indexes rely on the script of side 0 being called before that of side 1.
    const CollisionScript::Heard& byFirst = CollisionScript::s_Heard[0];
    const CollisionScript::Heard& bySecond = CollisionScript::s_Heard[1];
    EXPECT_EQ(byFirst.text, "First OnCollisionEnter Second");
    EXPECT_EQ(bySecond.text, "Second OnCollisionEnter First");
    // Static colliders: no body on either side.
    EXPECT_TRUE(byFirst.bodyNull);
    EXPECT_EQ(byFirst.contactCount, 1);
    EXPECT_EQ(bySecond.contactCount, 1);
    // The test leaves open which side gets the positive normal. It asks for unit length on one
    // side and the exact opposite on the other.
    EXPECT_EQ(std::fabs(byFirst.normalY), 1.0f);
    EXPECT_EQ(byFirst.normalY, -bySecond.normalY);
    DestroyPhysicsModule();
}
} // namespace
