#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
using ConstantForce2DTests = Physics2DSceneTest;

TEST_F(ConstantForce2DTests, PushesItsOwnDynamicBodyEachFixedStepWhileEnabled)
{
    Rigidbody2D& body = MakeBody("Pushed", 0.0f, 0.0f);
    body.SetGravityScale(0.0f);
    ConstantForce2D& force = AddComponent<ConstantForce2D>(body.GetGameObject());
    force.SetForce(Vector2f(2.0f, 0.0f));
    force.SetTorque(90.0f);

    GetFixedBehaviourManager().Update();
    EXPECT_FLOAT_EQ(body.GetBody()->m_Torque, 1.5707963f);
    EXPECT_FLOAT_EQ(body.GetBody()->m_Force.x, 2.0f);
    m_Manager->SimulateStep(0.02f);
    EXPECT_NEAR(body.GetVelocity().x, 2.0f * 0.02f, 1e-6f);

    // Disabled: nothing from the next fixed step on.
    force.SetEnabled(false);
    GetFixedBehaviourManager().Update();
    EXPECT_FLOAT_EQ(body.GetBody()->m_Torque, 0.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->m_Force.x, 0.0f);
}

TEST_F(ConstantForce2DTests, KinematicBodiesAndBodilessChildrenGetNothing)
{
    Rigidbody2D& kinematic = MakeBody("Kinematic", 0.0f, 0.0f);
    kinematic.SetIsKinematic(true);
    AddComponent<ConstantForce2D>(kinematic.GetGameObject()).SetForce(Vector2f(5.0f, 0.0f));

    Rigidbody2D& parent = MakeBody("Parent", 3.0f, 0.0f);
    Deroz::GameObject* child = MakeGameObject("Child", {});
    TransformOf(*child).SetParent(&TransformOfBody(parent), kSetParentWorldPositionStays);
    ConstantForce2D& childForce = AddComponent<ConstantForce2D>(*child);
    childForce.SetForce(Vector2f(5.0f, 0.0f));
    childForce.SetTorque(30.0f);

    GetFixedBehaviourManager().Update();
    EXPECT_FLOAT_EQ(kinematic.GetBody()->m_Force.x, 0.0f);
    EXPECT_FLOAT_EQ(parent.GetBody()->m_Force.x, 0.0f);
    EXPECT_FLOAT_EQ(parent.GetBody()->m_Torque, 0.0f);
}

TEST_F(ConstantForce2DTests, StoredNonFiniteValuesAreZeroed)
{
    ConstantForce2D* force = Create<ConstantForce2D>(ConstantForce2D::kClassID);
    force->SetForce(Vector2f(std::numeric_limits<float>::infinity(), 1.0f));
    force->SetRelativeForce(Vector2f(1.0f, 2.0f));
    force->SetTorque(std::numeric_limits<float>::quiet_NaN());
    force->CheckConsistency();
    EXPECT_EQ(force->GetForce(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(force->GetRelativeForce(), Vector2f(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(force->GetTorque(), 0.0f);
}
} // namespace
