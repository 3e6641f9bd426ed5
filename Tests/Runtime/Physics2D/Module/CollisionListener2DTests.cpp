#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Physics2D/Components/Effector2D.h"
#include "Runtime/Physics2D/Module/CollisionListener2D.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
// What the script stand-ins heard: "<receiver> <message> <other collider's object>".
struct ContactJournal
{
    // Static because the message handler is a plain function without access to the fixture. The
    // contents therefore outlive a test, and SetUp has to clear them.
    static inline std::vector<std::string> entries;
    // Called after an entry is added: tests act from inside a delivery.
    static inline std::function<void(Object& receiver, const char* message)> onMessage;
    // Filled together with otherRigidbodies, for collision messages but not for trigger messages.
    // Their indexes match those of entries only if the lists were cleared together and no trigger
    // was recorded.
    static inline std::vector<Vector2f> normals;
    static inline std::vector<const Rigidbody2D*> otherRigidbodies;
    // Overwritten by each delivery, so it tells about the last one.
    static inline bool destroyForbiddenDuringDelivery = false;
};

const char* NameOf(const int32_t messageID)
{
    for (const MessageDefinition* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                             &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
    {
        if (message->messageID == messageID)
            return message->name;
    }
    return "?";
}

// Turns one delivery into a journal line. Collision messages carry the pair's whole record, from
// which the receiver's view is worked out; trigger messages carry the other collider directly.
void RecordContactMessage(Object* receiver, const int32_t messageID, const MessageArgument& argument)
{
    const Collider2D* other = nullptr;
    if (argument.type == kMessageArgumentCollision2D)
    {
        const auto& record = *static_cast<const ContactRecord2D*>(argument.value.pointerValue);
        // Both receivers can be handed a record of the same pair, and sideA says which of them is
        // being told. When it is set the receiver is on side A, so the other collider is B.
        other = record.sideA != 0 ? record.colliderB : record.colliderA;
        const SolverVec2& normal = record.worldManifold.normal;
        // The solver's normal points from A to B. Turning it round for side A makes it point
        // towards the receiver in both cases: a crate resting on a floor hears (0, 1), and the
        // floor hears (0, -1).
        ContactJournal::normals.push_back(record.sideA != 0 ? Vector2f(-normal.x, -normal.y)
                                                            : Vector2f(normal.x, normal.y));
        ContactJournal::otherRigidbodies.push_back(record.sideA != 0 ? record.rigidbodyB : record.rigidbodyA);
    }
    else
    {
        other = static_cast<const Collider2D*>(argument.value.pointerValue);
    }
    // Has to be sampled here, as the ban on immediate destruction holds during the delivery and is
    // lifted again by the time the step returns.
    ContactJournal::destroyForbiddenDuringDelivery = IsImmediateDestroyForbidden();
    const Deroz::GameObject& self = static_cast<Deroz::Component*>(receiver)->GetGameObject();
    ContactJournal::entries.push_back(std::string(self.GetName()) + " " + NameOf(messageID) + " " +
                                      (other != nullptr ? other->GetGameObject().GetName() : "null"));
    // Runs last, so the entry is already in the journal when a test disables a collider from
    // inside the delivery.
    if (ContactJournal::onMessage)
        ContactJournal::onMessage(*receiver, NameOf(messageID));
}

// Records what an effector is told; governs filtering by its collider mask.
class TestEffector : public Effector2D
{
public:
    // Uses the ID of Effector2D itself, so the registration below makes the factory produce this
    // class for that ID.
    static constexpr int32_t kClassID = Effector2D::kClassID;
    explicit TestEffector(const MemoryLabel label) : Effector2D(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    bool GovernsFiltering() const override { return governsFiltering; }
    uint32_t GetColliderMask() const override { return colliderMask; }
    void ContactBegan(const EffectorContact2D&) override { ++began; }
    void ContactPreSolve(const EffectorContact2D&) override { ++preSolved; }
    // Accepts each record and, below, rejects no collider, which leaves the collider mask as the
    // one thing here that can filter a contact.
    bool AcceptRecord(int, Collider2D*, Collider2D*, SolverContact*) override { return true; }
    bool RejectCollider(Collider2D*) override { return false; }

    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "TestEffector", sizeof(TestEffector),
                              &ProduceObject<TestEffector>, false);
    }

    bool governsFiltering = false;
    // With each bit set, no layer is refused until a test narrows the mask.
    uint32_t colliderMask = ~0u;
    int began = 0;
    int preSolved = 0;
};

class CollisionListener2DTests : public Physics2DSceneTest
{
protected:
    void SetUp() override
    {
        ContactJournal::entries.clear();
        ContactJournal::normals.clear();
        ContactJournal::otherRigidbodies.clear();
        // Cleared before the base class builds the scene, so that a hook from an earlier test
        // cannot run during the setup.
        ContactJournal::onMessage = nullptr;
        Physics2DSceneTest::SetUp();
    }

    void TearDown() override
    {
        // The hook may hold references to locals of the test body, which are gone by now. It must
        // be dropped before the base class takes the scene down, since that could still deliver
        // messages.
        ContactJournal::onMessage = nullptr;
        Physics2DSceneTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        Physics2DSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(TestEffector::kClassID, &TestEffector::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void RegisterHandlers() override
    {
        // The argument type registered here decides which branch of RecordContactMessage runs:
        // collision messages deliver a record, the trigger messages below a Collider2D.
        for (const MessageDefinition* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
            Deroz::GameObject::RegisterMessageHandler(ScriptBehaviour::kClassID, *message, &RecordContactMessage,
                                                      kMessageArgumentCollision2D);
        for (const MessageDefinition* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
            Deroz::GameObject::RegisterMessageHandler(ScriptBehaviour::kClassID, *message, &RecordContactMessage,
                                                      Collider2D::kClassID);
    }

    // A game object with a script stand-in at (x, y).
    static Deroz::GameObject& MakeScripted(const char* name, const float x, const float y)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {ScriptBehaviour::kClassID});
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        return *gameObject;
    }

    // A wide static floor whose top is at y = 0.5.
    BoxCollider2D& MakeFloor(const char* name = "Floor")
    {
        auto& floor = AddComponent<BoxCollider2D>(MakeScripted(name, 0.0f, 0.0f));
        // Centred on the origin, the box reaches from -10 to 10 in x and from -0.5 to 0.5 in y.
        // The rebuild makes sure the fixtures have this size before the first step.
        floor.SetSize(Vector2f(20.0f, 1.0f));
        floor.Recreate(false, nullptr);
        return floor;
    }

    std::vector<std::string> Journal(const int steps)
    {
        // Clears the entries alone. Normals and other rigid bodies keep growing over several
        // calls, so a test that indexes them has to clear them itself.
        ContactJournal::entries.clear();
        for (int i = 0; i < steps; ++i)
            m_Manager->SimulateStep(0.02f);
        return ContactJournal::entries;
    }

    static int Count(const std::vector<std::string>& entries, const std::string& entry)
    {
        int count = 0;
        for (const std::string& seen : entries)
            count += seen == entry ? 1 : 0;
        return count;
    }

    static CollisionListener2D& Listener() { return *GetCollisionListener2D(); }
};

TEST_F(CollisionListener2DTests, ABodyOfSeveralFixturesReportsOneCollisionPerColliderPair)
{
    auto& floor = MakeFloor();
    // The L below reaches from -1 to 1 around this point, so its lower edge starts at 0.6, just
    // above the floor's top at 0.5, and the crate has to fall onto it.
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.6f);
    AddComponent<Rigidbody2D>(crate);
    // An L: several convex pieces, one collider.
    auto& shape = AddComponent<PolygonCollider2D>(crate);
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (const Vector2f& point :
         {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1), Vector2f(-1, 1)})
        path.push_back(point);
    shape.GetPolygon().SetPath(0, path);
    shape.Recreate(false, nullptr);
    // With a single fixture the test would prove nothing about merging several contacts into one
    // collision.
    ASSERT_GE(shape.GetFixtures().size(), 2u);
    // A second collider of the same body makes a pair of its own.
    auto& box = AddComponent<BoxCollider2D>(crate);
    box.SetSize(Vector2f(0.5f, 0.5f));
    // The box's lower edge is at -0.8 - 0.25 = -1.05, slightly below the L's at -1, so this
    // collider reaches the floor as well.
    box.SetOffset(Vector2f(-0.5f, -0.8f));
    box.Recreate(false, nullptr);

    const std::vector<std::string> journal = Journal(60);
    // Two enters stand for the two colliders of the crate, each paired with the floor. The
    // separate pieces of the L add none.
    EXPECT_EQ(Count(journal, "Crate OnCollisionEnter2D Floor"), 2);
    EXPECT_EQ(Count(journal, "Floor OnCollisionEnter2D Crate"), 2);
    EXPECT_EQ(Count(journal, "Crate OnCollisionExit2D Floor"), 0);
    const ContactRecord2D* const record = Listener().FindRecord(shape, floor);
    ASSERT_NE(record, nullptr);
    // The touching fixture contacts of the L are counted in one record, which is why losing one of
    // several need not end the collision.
    EXPECT_GE(record->touchCount, 2);
    EXPECT_EQ(record->state, kContactStateStay);
    EXPECT_TRUE(ContactJournal::destroyForbiddenDuringDelivery);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}

TEST_F(CollisionListener2DTests, RebuildingATouchingColliderKeepsTheCollisionStaying)
{
    MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
    auto& body = AddComponent<Rigidbody2D>(crate);
    // A sleeping body gets no stay messages, so it is kept awake for the counts below.
    body.SetSleepMode(kRigidbodyNeverSleep);
    auto& box = AddComponent<BoxCollider2D>(crate);
    ASSERT_EQ(Count(Journal(10), "Crate OnCollisionEnter2D Floor"), 1);

    // The rebuild destroys the old fixtures and their contacts, and new ones appear in a later
    // step. The record has to survive that gap, or the script would hear an exit and a second
    // enter.
    box.Recreate(true, nullptr);
    std::vector<std::string> journal = Journal(3);
    EXPECT_EQ(Count(journal, "Crate OnCollisionEnter2D Floor"), 0);
    EXPECT_EQ(Count(journal, "Crate OnCollisionExit2D Floor"), 0);
    // Asks for two stays in three steps, which leaves one step for the new contact to form.
    EXPECT_GE(Count(journal, "Crate OnCollisionStay2D Floor"), 2);

    // Rebuilt small, it no longer touches: one exit at the next report.
    box.SetSize(Vector2f(0.2f, 0.2f));
    box.Recreate(true, nullptr);
    journal = Journal(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Crate OnCollisionExit2D Floor", "Floor OnCollisionExit2D Crate"}));
    // The record is gone after its exit, so a further step must not report it again.
    EXPECT_EQ(Count(Journal(1), "Crate OnCollisionExit2D Floor"), 0);
}

TEST_F(CollisionListener2DTests, ATouchBeginningAndEndingWithinOneStepReportsEnterThenExit)
{
    auto& sensor = MakeFloor("Sensor");
    sensor.SetIsTrigger(true);
    sensor.Recreate(false, nullptr);
    Deroz::GameObject& ball = MakeScripted("Ball", 0.0f, 0.0f);
    auto& body = AddComponent<Rigidbody2D>(ball);
    // Without gravity the ball stays inside the sensor, and the contact is still touching when it
    // is fetched below.
    body.SetGravityScale(0.0f);
    AddComponent<CircleCollider2D>(ball);
    // The world makes the contact; the listener is then driven by hand as one
    // step would: begin, end, report.
    GetPhysics2DWorld()->SetContactListener(nullptr);
    // With no listener attached, the solver creates the contact unnoticed and the listener starts
    // from an empty state.
    m_Manager->SimulateStep(0.02f);
    GetPhysics2DWorld()->SetContactListener(&Listener());
    SolverContact* const contact = body.GetBody()->GetContactList()->contact;
    ASSERT_TRUE(contact->IsTouching());

    ContactJournal::entries.clear();
    Listener().BeginContact(contact);
    // Both events arrive before the report. The record must remember the enter although the touch
    // is already over, otherwise the scripts would get an exit without an enter, or nothing.
    Listener().EndContact(contact);
    Listener().ReportContacts();
    EXPECT_EQ(ContactJournal::entries,
              (std::vector<std::string>{"Ball OnTriggerEnter2D Sensor", "Sensor OnTriggerEnter2D Ball",
                                        "Ball OnTriggerExit2D Sensor", "Sensor OnTriggerExit2D Ball"}));
    // The exit was the record's last message, so reporting it also removes the record.
    EXPECT_EQ(Listener().FindRecord(sensor, *ball.QueryComponent<CircleCollider2D>()), nullptr);
}

// The listener's map is keyed by the colliders' instance IDs; the messages go
// out in the order the contacts began, whichever order that is.
TEST_F(CollisionListener2DTests, AStepsMessagesComeInTheOrderItsContactsBegan)
{
    auto& sensor = MakeFloor("Sensor");
    sensor.SetIsTrigger(true);
    sensor.Recreate(false, nullptr);
    std::vector<SolverContact*> contacts;
    std::vector<std::string> names;
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 12; ++i)
    {
        names.push_back("Ball" + std::to_string(i));
        // Places the twelve balls from x = -9 to x = 7.5, within the sensor's -10 to 10, so that
        // each has a contact with it.
        Deroz::GameObject& ball = MakeScripted(names.back().c_str(), 1.5f * float(i) - 9.0f, 0.0f);
        bodies.push_back(&AddComponent<Rigidbody2D>(ball));
        bodies.back()->SetGravityScale(0.0f);
        AddComponent<CircleCollider2D>(ball);
    }
    GetPhysics2DWorld()->SetContactListener(nullptr);
    // As in the previous test, the solver makes the contacts while nobody listens, leaving their
    // begin order to the test.
    m_Manager->SimulateStep(0.02f);
    GetPhysics2DWorld()->SetContactListener(&Listener());
    for (const Rigidbody2D* const body : bodies)
    {
        ASSERT_NE(body->GetBody()->GetContactList(), nullptr);
        SolverContact* const contact = body->GetBody()->GetContactList()->contact;
        ASSERT_TRUE(contact->IsTouching());
        contacts.push_back(contact);
    }

    // Begun first to last, then, once ended, last to first.
    const auto entersOf = [](const std::vector<std::string>& entries)
    {
        std::vector<std::string> balls;
        for (const std::string& entry : entries)
        {
            // Keeps the balls' side of each pair and cuts out the message name, so "Ball3
            // OnTriggerEnter2D Sensor" becomes "Ball3 Sensor". Entries starting with "Sensor" are
            // skipped.
            if (entry.rfind("Ball", 0) == 0)
                balls.push_back(entry.substr(0, entry.find(' ')) + entry.substr(entry.find(' ', entry.find(' ') + 1)));
        }
        return balls;
    };
    // The instance IDs are the same in both passes. Messages sent in the order of the map's keys
    // could match one direction at best, so passing both shows that the begin order is used.
    for (const bool reversed : {false, true})
    {
        std::vector<std::string> expected;
        for (size_t i = 0; i < contacts.size(); ++i)
        {
            const size_t index = reversed ? contacts.size() - 1 - i : i;
            expected.push_back(names[index] + " Sensor");
        }
        ContactJournal::entries.clear();
        for (size_t i = 0; i < contacts.size(); ++i)
            Listener().BeginContact(contacts[reversed ? contacts.size() - 1 - i : i]);
        Listener().ReportContacts();
        EXPECT_EQ(entersOf(ContactJournal::entries), expected) << (reversed ? "last to first" : "first to last");
        // Ends the contacts and reports once more so that the exits go out and the records are
        // removed. The second pass needs new records to get enters again.
        for (SolverContact* const contact : contacts)
            Listener().EndContact(contact);
        Listener().ReportContacts();
        ASSERT_EQ(Listener().GetRecordCount(), 0u);
    }
}

TEST_F(CollisionListener2DTests, SleepingBodiesStopStayingButTheirExitStillComes)
{
    MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
    auto& body = AddComponent<Rigidbody2D>(crate);
    AddComponent<BoxCollider2D>(crate);
    // Four seconds of simulated time, enough for the resting crate to fall asleep, which the next
    // line confirms.
    Journal(200);
    ASSERT_TRUE(body.IsSleeping());
    EXPECT_TRUE(Journal(5).empty());

    // Lifts the crate through the solver body itself and then wakes it. The exit must come in the
    // very next step, although the pair had been silent while asleep.
    body.GetBody()->SetTransform(SolverVec2(0.0f, 5.0f), 0.0f);
    body.SetSleeping(false);
    const std::vector<std::string> journal = Journal(1);
    EXPECT_EQ(Count(journal, "Crate OnCollisionExit2D Floor"), 1);
    EXPECT_EQ(Count(journal, "Floor OnCollisionExit2D Crate"), 1);
}

TEST_F(CollisionListener2DTests, DisablingAColliderInsideItsEnterStopsTheRecordAndSendsNoExit)
{
    // Objects made at run time get ever smaller instance IDs: the crate's
    // collider, made last, is the pair's first collider.
    auto& floor = MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.05f);
    auto& body = AddComponent<Rigidbody2D>(crate);
    auto& box = AddComponent<BoxCollider2D>(crate);
    // The lower ID makes the box the first collider of the pair, so the crate hears the enter
    // before the floor does. The expected journal depends on this order.
    ASSERT_LT(box.GetInstanceID(), floor.GetInstanceID());
    ContactJournal::onMessage = [&box](Object& receiver, const char* message)
    {
        // Acts on the crate's enter alone, which is the first of the two deliveries, so the
        // floor's side is still outstanding when the collider goes away.
        if (std::string(message) == "OnCollisionEnter2D" &&
            static_cast<Deroz::Component&>(receiver).GetGameObjectPtr() == box.GetGameObjectPtr())
            box.SetEnabled(false);
    };

    m_Settings->m_ChangeStopsCallbacks = true;
    std::vector<std::string> journal = Journal(10);
    // One entry for all ten steps: the floor's enter is withheld, and neither a stay nor an exit
    // follows.
    EXPECT_EQ(journal, (std::vector<std::string>{"Crate OnCollisionEnter2D Floor"}));

    // Without the setting the record's other side still hears the enter.
    ContactJournal::onMessage = nullptr;
    box.SetEnabled(true);
    // The crate fell while its collider was off, so it is put back above the floor for a second
    // landing.
    body.GetBody()->SetTransform(SolverVec2(0.0f, 1.05f), 0.0f);
    m_Settings->m_ChangeStopsCallbacks = false;
    ContactJournal::onMessage = [&box](Object&, const char* message)
    {
        if (std::string(message) == "OnCollisionEnter2D")
            box.SetEnabled(false);
    };
    journal = Journal(10);
    EXPECT_EQ(Count(journal, "Crate OnCollisionEnter2D Floor"), 1);
    // The floor still hears its enter although the collider was disabled in the delivery before
    // it. The exit is left out with either setting.
    EXPECT_EQ(Count(journal, "Floor OnCollisionEnter2D Crate"), 1);
    EXPECT_EQ(Count(journal, "Crate OnCollisionExit2D Floor"), 0);
}

TEST_F(CollisionListener2DTests, ADynamicBodyOnAStaticColliderSeesItFromItsOwnSide)
{
    // Made in both orders, so that the body is once the first collider and once the second.
    for (const bool floorFirst : {true, false})
    {
        // The steps below clear the entries but not these two lists, and the indexes used further
        // down need all three to start empty.
        ContactJournal::normals.clear();
        ContactJournal::otherRigidbodies.clear();
        BoxCollider2D* floor = floorFirst ? &MakeFloor() : nullptr;
        Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.05f);
        auto& body = AddComponent<Rigidbody2D>(crate);
        AddComponent<BoxCollider2D>(crate);
        if (!floorFirst)
            floor = &MakeFloor();
        const std::vector<std::string> journal = Journal(5);
        ASSERT_EQ(Count(journal, "Crate OnCollisionEnter2D Floor"), 1) << floorFirst;
        // The first delivery goes to the crate's side when the crate is first,
        // else to the floor's.
        const size_t crateEntry = journal[0] == "Crate OnCollisionEnter2D Floor" ? 0 : 1;
        // The floor has no Rigidbody2D, so the crate is told of none, although in the solver its
        // fixture belongs to the ground body.
        EXPECT_EQ(ContactJournal::otherRigidbodies[crateEntry], nullptr);
        EXPECT_NEAR(ContactJournal::normals[crateEntry].y, 1.0f, 1e-4f) << floorFirst;
        EXPECT_EQ(ContactJournal::otherRigidbodies[1 - crateEntry], &body);
        EXPECT_NEAR(ContactJournal::normals[1 - crateEntry].y, -1.0f, 1e-4f) << floorFirst;
        // Clears the scene for the second pass, which builds at the same place. Destroying the
        // objects must also drop their record at once, without another step.
        FakeDestroyObjectWithChecks(&crate, 0);
        FakeDestroyObjectWithChecks(floor->GetGameObjectPtr(), 0);
        EXPECT_EQ(Listener().GetRecordCount(), 0u);
    }
}

TEST_F(CollisionListener2DTests, DeactivatingABodyOrColliderDropsItsRecordsWithoutAnExit)
{
    MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
    AddComponent<Rigidbody2D>(crate).SetSleepMode(kRigidbodyNeverSleep);
    AddComponent<BoxCollider2D>(crate);
    Journal(5);
    ASSERT_EQ(Listener().GetRecordCount(), 1u);
    // Deactivation drops the record immediately. The steps after it must stay silent: with the
    // record gone, there is nothing left to send an exit for.
    crate.SetActive(false);
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    EXPECT_TRUE(Journal(2).empty());
}

// The unused-asset collection unregisters objects on the main thread and
// destroys them on its deleting thread: a collider's records go in the first
// step, never from the other thread.
TEST_F(CollisionListener2DTests, ACollectedColliderDropsItsRecordsBeforeItIsHandedToTheDeletingThread)
{
    MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
    AddComponent<Rigidbody2D>(crate).SetSleepMode(kRigidbodyNeverSleep);
    AddComponent<BoxCollider2D>(crate);
    Journal(5);
    ASSERT_EQ(Listener().GetRecordCount(), 1u);

    // Collects the GameObject and its components up front, because they are unregistered and freed
    // one by one afterwards.
    std::vector<Object*> objects = {&crate};
    for (int i = 0; i < crate.GetComponentCount(); ++i)
        objects.push_back(crate.GetComponentPtrAtIndex(i));
    {
        // The instance ID map is locked while the objects leave it. The inner scope releases the
        // lock before they are destroyed.
        AutoLock lock(GetInstanceIDMapMutex());
        for (Object* const object : objects)
            Object::UnregisterAndCleanup(object);
    }
    // Checked between the two phases: the records must be gone while the colliders still exist,
    // not as a result of their destructors.
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    for (Object* const object : objects)
        Object::DestructAndFree(object);
    // Steps the world once the memory is freed, when a record left behind would lead to a
    // destroyed collider.
    EXPECT_TRUE(Journal(2).empty());
}

TEST_F(CollisionListener2DTests, EffectorsHearTheirCollidersContactsAndMayFilterThem)
{
    MakeFloor();
    Deroz::GameObject& crate = MakeScripted("Crate", 0.0f, 1.0f);
    AddComponent<Rigidbody2D>(crate).SetSleepMode(kRigidbodyNeverSleep);
    auto& effector = AddComponent<TestEffector>(crate);
    auto& box = AddComponent<BoxCollider2D>(crate);
    box.SetUsedByEffector(true);
    // Makes the collider look up the effector on its object; the assertion below confirms the link
    // before contacts are counted.
    box.RefreshEffector();
    ASSERT_EQ(box.GetEffector(), &effector);
    Journal(5);
    // The begin is told once for the contact, while the pre-solve call can come again in later
    // steps, hence an exact count here and a minimum below.
    EXPECT_EQ(effector.began, 1);
    EXPECT_GE(effector.preSolved, 1);
    EXPECT_EQ(effector.GetContacts().size(), 1u);

    // Governing the filter, the effector refuses the floor's layer: the contact
    // ends and leaves the effector's list. Static colliders are refused anyway.
    effector.governsFiltering = true;
    effector.colliderMask = 0;
    // The two fields above are plain data and notify nobody. This call makes the collider's
    // existing contact go through the filter again, where the mask of 0 now refuses the floor's
    // layer.
    box.LayersChanged();
    Journal(2);
    EXPECT_TRUE(effector.GetContacts().empty());
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
}

} // namespace
