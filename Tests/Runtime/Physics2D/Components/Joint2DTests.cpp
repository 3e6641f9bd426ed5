#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
std::vector<std::string> gBreaks;

class Joint2DTests : public Physics2DSceneTest
{
protected:
    void SetUp() override
    {
        gBreaks.clear();
        Physics2DSceneTest::SetUp();
    }

    void RegisterHandlers() override
    {
        Deroz::GameObject::RegisterMessageHandler(
            ScriptBehaviour::kClassID, kOnJointBreak2D,
            [](Object* receiver, int32_t, const MessageArgument& argument)
            {
                const auto* const joint = static_cast<const Joint2D*>(argument.value.pointerValue);
                gBreaks.push_back(std::string(static_cast<Deroz::Component*>(receiver)->GetGameObject().GetName()) +
                                  " " + joint->GetClassName());
            },
            Joint2D::kClassID);
    }

    // A scripted body at (x, y) with a joint of kind T added as AddComponent does.
    template <class T>
    T& MakeJointedBody(const char* name, const float x, const float y, Rigidbody2D** body = nullptr)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {ScriptBehaviour::kClassID});
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        Rigidbody2D& rigidbody = AddComponent<Rigidbody2D>(*gameObject);
        AddComponent<CircleCollider2D>(*gameObject);
        if (body != nullptr)
            *body = &rigidbody;
        return AddComponent<T>(*gameObject);
    }

    void Step(const int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->SimulateStep(0.02f);
    }

    static size_t BreakableCount(const Physics2DManager& manager)
    {
        size_t count = 0;
        const List<Joint2D>& list = manager.GetBreakableJoints();
        for (const ListNode<Joint2D>* node = list.first(); node != nullptr && node != list.end();
             node = node->GetNext())
            ++count;
        return count;
    }
};

TEST_F(Joint2DTests, DefaultsOfTheJointKinds)
{
    auto& hinge = MakeJointedBody<HingeJoint2D>("Hinge", 0.0f, 0.0f);
    EXPECT_FALSE(hinge.GetUseMotor());
    EXPECT_FALSE(hinge.GetUseLimits());
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 0.0f);
    EXPECT_EQ(hinge.GetLimits().m_UpperAngle, 359.0f);
    EXPECT_EQ(hinge.GetMotor().m_MaximumMotorForce, 10000.0f);
    EXPECT_TRUE(hinge.GetAutoConfigureConnectedAnchor());
    EXPECT_EQ(hinge.GetBreakForce(), INFINITY);

    auto& distance = MakeJointedBody<DistanceJoint2D>("Distance", 5.0f, 0.0f);
    EXPECT_FALSE(distance.GetAutoConfigureConnectedAnchor());
    EXPECT_TRUE(distance.GetAutoConfigureDistance());
    // Infinite thresholds: neither joint is checked for breaking.
    EXPECT_EQ(BreakableCount(*m_Manager), 0u);
}

TEST_F(Joint2DTests, AWorldAnchoredJointPlacesItsConnectedAnchorAtTheAnchorsWorldPoint)
{
    auto& hinge = MakeJointedBody<HingeJoint2D>("Hinge", 3.0f, 4.0f);
    hinge.SetAnchor(Vector2f(0.5f, 0.0f));
    hinge.Recreate(true);
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(3.5f, 4.0f));

    // A connected body scaled by 2 gets half the local distance.
    Rigidbody2D* other = nullptr;
    MakeJointedBody<DistanceJoint2D>("Other", 7.0f, 4.0f, &other);
    TransformOfBody(*other).SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    auto& second = MakeJointedBody<HingeJoint2D>("Second", 3.0f, 4.0f);
    second.SetConnectedBody(other->GetInstanceID());
    ASSERT_NE(second.GetSolverJoint(), nullptr);
    EXPECT_NEAR(second.GetConnectedAnchor().x, -2.0f, 1e-5f);
    EXPECT_NEAR(second.GetConnectedAnchor().y, 0.0f, 1e-5f);
}

TEST_F(Joint2DTests, AJointConnectedToItsOwnBodyIsRefused)
{
    Rigidbody2D* body = nullptr;
    auto& hinge = MakeJointedBody<HingeJoint2D>("Loop", 0.0f, 0.0f, &body);
    LogCapture log;
    hinge.SetConnectedBody(body->GetInstanceID());
    EXPECT_EQ(hinge.GetSolverJoint(), nullptr);
    EXPECT_NE(log.Text().find("Cannot create 2D joint on 'Loop' as it connects to itself.\n"), std::string::npos);
}

TEST_F(Joint2DTests, DistanceJointsMeasureClampAndHoldTheirDistance)
{
    // Anchors on the same point: the measured distance rises to the minimum.
    auto& coincident = MakeJointedBody<DistanceJoint2D>("Coincident", 0.0f, 0.0f);
    coincident.SetConnectedAnchor(Vector2f(0.0f, 0.0f));
    coincident.Recreate(true);
    EXPECT_EQ(coincident.GetDistance(), 0.005f);

    // Hanging 2 below a world point: rigid at 2, a rope lets it rise.
    Rigidbody2D* body = nullptr;
    auto& rigid = MakeJointedBody<DistanceJoint2D>("Rigid", 10.0f, -2.0f, &body);
    rigid.SetConnectedAnchor(Vector2f(10.0f, 0.0f));
    rigid.Recreate(true);
    ASSERT_NE(rigid.GetSolverJoint(), nullptr);
    EXPECT_NEAR(rigid.GetDistance(), 2.0f, 1e-5f);
    EXPECT_EQ(rigid.GetSolverJoint()->GetType(), kSolverDistanceJoint);
    body->SetVelocity(Vector2f(0.0f, 20.0f));
    Step(5);
    EXPECT_NEAR(std::hypot(body->GetPosition().x - 10.0f, body->GetPosition().y), 2.0f, 0.05f);

    Rigidbody2D* ropeBody = nullptr;
    auto& rope = MakeJointedBody<DistanceJoint2D>("Rope", 20.0f, -2.0f, &ropeBody);
    rope.SetMaxDistanceOnly(true);
    rope.SetConnectedAnchor(Vector2f(20.0f, 0.0f));
    rope.Recreate(true);
    ASSERT_EQ(rope.GetSolverJoint()->GetType(), kSolverRopeJoint);
    ropeBody->SetVelocity(Vector2f(0.0f, 20.0f));
    Step(2);
    EXPECT_GT(ropeBody->GetPosition().y, -1.5f);
}

TEST_F(Joint2DTests, HingeLimitsAndMotorReachTheSolverInRadians)
{
    auto& hinge = MakeJointedBody<HingeJoint2D>("Hinge", 0.0f, 0.0f);
    hinge.SetLimits(JointAngleLimits2D{90.0f, -90.0f});
    hinge.SetMotor(JointMotor2D{180.0f, 50.0f});
    auto* const joint = static_cast<SolverRevoluteJoint*>(hinge.GetSolverJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_FLOAT_EQ(joint->GetLowerLimit(), -1.5707964f);
    EXPECT_FLOAT_EQ(joint->GetUpperLimit(), 1.5707964f);
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_EQ(joint->GetMotorSpeed(), 3.1415927f);
    EXPECT_EQ(joint->GetMaxMotorTorque(), 50.0f);
}

TEST_F(Joint2DTests, AHingeKeepsItsZeroAngleUnlessItsConnectedBodyChanges)
{
    Rigidbody2D* body = nullptr;
    auto& hinge = MakeJointedBody<HingeJoint2D>("Hinge", 0.0f, 0.0f, &body);
    body->GetBody()->SetTransform(body->GetBody()->GetPosition(), 0.5f);
    hinge.Recreate(true);
    // Ground at angle 0, the body at 0.5: zero angle -0.5.
    EXPECT_NEAR(static_cast<SolverRevoluteJoint*>(hinge.GetSolverJoint())->GetReferenceAngle(), -0.5f, 1e-6f);

    body->GetBody()->SetTransform(body->GetBody()->GetPosition(), 1.0f);
    hinge.SetEnabled(false);
    hinge.SetEnabled(true);
    EXPECT_NEAR(static_cast<SolverRevoluteJoint*>(hinge.GetSolverJoint())->GetReferenceAngle(), -0.5f, 1e-6f);

    hinge.SetConnectedBody(0);
    EXPECT_NEAR(static_cast<SolverRevoluteJoint*>(hinge.GetSolverJoint())->GetReferenceAngle(), -1.0f, 1e-6f);
}

TEST_F(Joint2DTests, AJointPastItsBreakForceIsReportedAndDestroyedOnce)
{
    // A body hanging 1 below a world point: measure the steady pull first.
    Rigidbody2D* body = nullptr;
    auto& joint = MakeJointedBody<DistanceJoint2D>("Hanging", 0.0f, -1.0f, &body);
    joint.SetConnectedAnchor(Vector2f(0.0f, 0.0f));
    joint.Recreate(true);
    Step(50);
    const float pull = std::hypot(joint.GetReactionForce(0.02f).x, joint.GetReactionForce(0.02f).y);
    ASSERT_GT(pull, 1.0f);

    // Just above the pull it holds.
    joint.SetBreakForce(pull * 1.01f);
    joint.Recreate(false);
    EXPECT_EQ(BreakableCount(*m_Manager), 1u);
    Step(3);
    EXPECT_TRUE(gBreaks.empty());

    // Just below it breaks: one message, the component destroyed that step.
    const int32_t instanceID = joint.GetInstanceID();
    Deroz::GameObject& owner = joint.GetGameObject();
    const int componentsBefore = owner.GetComponentCount();
    joint.SetBreakForce(pull * 0.99f);
    Step(1);
    EXPECT_EQ(gBreaks, (std::vector<std::string>{"Hanging DistanceJoint2D"}));
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    // Its game object no longer lists it.
    EXPECT_EQ(owner.GetComponentCount(), componentsBefore - 1);
    for (int i = 0; i < owner.GetComponentCount(); ++i)
        EXPECT_NE(owner.GetComponentClassIDAtIndex(i), DistanceJoint2D::kClassID);
    EXPECT_EQ(BreakableCount(*m_Manager), 0u);
    Step(2);
    EXPECT_EQ(gBreaks.size(), 1u);
}

TEST_F(Joint2DTests, ANegativeReactionTorqueBreaksAJointToo)
{
    // A hinge at the body's right end, its angle locked: gravity turns the
    // body clockwise, the limit answers with a torque of one sign.
    Rigidbody2D* body = nullptr;
    auto& hinge = MakeJointedBody<HingeJoint2D>("Lever", 0.0f, 0.0f, &body);
    hinge.SetAnchor(Vector2f(1.0f, 0.0f));
    hinge.SetLimits(JointAngleLimits2D{0.0f, 0.0f});
    hinge.Recreate(true);
    Step(1);
    const float torque = hinge.GetReactionTorque(0.02f);
    ASSERT_NE(torque, 0.0f);
    // Put the anchor on the side that makes the torque negative.
    if (torque > 0.0f)
    {
        hinge.SetAnchor(Vector2f(-1.0f, 0.0f));
        hinge.Recreate(true);
        Step(1);
    }
    ASSERT_LT(hinge.GetReactionTorque(0.02f), -std::fabs(torque) * 0.5f);
    hinge.SetBreakTorque(std::fabs(torque) * 0.5f);
    hinge.Recreate(false);
    Step(1);
    EXPECT_EQ(gBreaks, (std::vector<std::string>{"Lever HingeJoint2D"}));
}

TEST_F(Joint2DTests, ABodyGoingAwayTakesItsJointsSolverJointsWithIt)
{
    Rigidbody2D* body = nullptr;
    auto& hinge = MakeJointedBody<HingeJoint2D>("Hinge", 0.0f, 0.0f, &body);
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    body->Deactivate(Deroz::kDeactivateNormal);
    EXPECT_EQ(hinge.GetSolverJoint(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), 0);
}
TEST_F(Joint2DTests, SpringJointsStartAtTheirBodiesDistanceAndHoldItRigidlyWithoutFrequency)
{
    Rigidbody2D* other = nullptr;
    MakeJointedBody<HingeJoint2D>("Other", 3.0f, 0.0f, &other);
    other->SetGravityScale(0.0f);
    Rigidbody2D* body = nullptr;
    auto& spring = MakeJointedBody<SpringJoint2D>("Spring", 0.0f, 0.0f, &body);
    body->SetGravityScale(0.0f);
    spring.SetConnectedBody(other->GetInstanceID());
    ASSERT_NE(spring.GetSolverJoint(), nullptr);
    EXPECT_NEAR(spring.GetDistance(), 3.0f, 1e-5f);
    EXPECT_EQ(static_cast<SolverDistanceJoint*>(spring.GetSolverJoint())->GetFrequency(), 1.0f);

    // Frequency 0: a rod. Pushed together, the bodies stay 3 apart.
    spring.SetFrequency(0.0f);
    spring.Recreate(false);
    body->SetVelocity(Vector2f(5.0f, 0.0f));
    Step(10);
    EXPECT_NEAR(other->GetPosition().x - body->GetPosition().x, 3.0f, 0.02f);

    spring.SetDistance(0.0f);
    spring.SetDampingRatio(2.0f);
    spring.CheckConsistency();
    EXPECT_EQ(spring.GetDistance(), 0.005f);
    EXPECT_EQ(spring.GetDampingRatio(), 1.0f);
}

// A spring as version 3 stored it: its distance kept, no auto-configuration.
struct SpringJoint2DVersion3
{
    float m_Distance = 7.0f;
    static const char* GetTypeString() { return "SpringJoint2D"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_Distance);
    }
};

TEST_F(Joint2DTests, AVersion3SpringKeepsItsDistance)
{
    SpringJoint2D* const spring = Create<SpringJoint2D>(SpringJoint2D::kClassID);
    spring->Reset();
    SpringJoint2DVersion3 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *spring);
    EXPECT_FALSE(spring->GetAutoConfigureDistance());
    EXPECT_EQ(spring->GetDistance(), 7.0f);
}

// A hinge as version 3 stored it: the collision flag under its older name,
// no automatic connected anchor yet.
struct HingeJoint2DVersion3
{
    bool m_CollideConnected = true;
    Vector2f m_Anchor = Vector2f(1.0f, 2.0f);
    static const char* GetTypeString() { return "HingeJoint2D"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_CollideConnected);
        transfer.Align();
        TRANSFER(m_Anchor);
    }
};

TEST_F(Joint2DTests, OlderStoredJointsReadTheirRenamedAndMissingFields)
{
    HingeJoint2D* const hinge = Create<HingeJoint2D>(HingeJoint2D::kClassID);
    hinge->Reset();
    ASSERT_TRUE(hinge->GetAutoConfigureConnectedAnchor());
    HingeJoint2DVersion3 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *hinge);
    EXPECT_TRUE(hinge->GetEnableCollision());
    EXPECT_FALSE(hinge->GetAutoConfigureConnectedAnchor());
    EXPECT_EQ(hinge->GetAnchor(), Vector2f(1.0f, 2.0f));

    TypeTree current;
    BuildObjectTypeTree(*hinge, current);
    EXPECT_EQ(RootVersionOf(current), 4);
    EXPECT_EQ(MetaFlagsOf(current, "m_EnableCollision") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(current, "m_ConnectedRigidBody") & 0x800u, 0x800u);
}
} // namespace
