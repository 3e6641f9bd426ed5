#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// The settings as version 1 stored them: the query switches named after
// raycasts, the callback switch under its former name.
struct Physics2DSettingsVersion1
{
    Vector2f m_Gravity = Vector2f(0.0f, -4.0f);
    int32_t m_VelocityIterations = 0;
    bool m_RaycastsHitTriggers = false;
    bool m_RaycastsStartInColliders = false;
    bool m_DeleteStopsCallbacks = true;

    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Gravity);
        TRANSFER(m_VelocityIterations);
        TRANSFER(m_RaycastsHitTriggers);
        TRANSFER(m_RaycastsStartInColliders);
        TRANSFER(m_DeleteStopsCallbacks);
        transfer.Align();
    }
};

// All classes registered and the settings class started, so the 2D record and
// its world exist; the settings sit in their context slot.
class Physics2DSettingsTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        // The engine runs the class start-up callbacks at start-up; the fixture does not.
        Physics2DSettings::InitializeClass();
        m_Settings = Create<Physics2DSettings>();
        ASSERT_NE(m_Settings, nullptr);
        ASSERT_TRUE(SetManagerInContext(kPhysics2DSettings, m_Settings));
    }

    void TearDown() override
    {
        GetSolverTuning() = kSolverDefaultTuning;
        Physics2DSettings::CleanupClass();
        SettingsManagerTest::TearDown();
    }

    SolverBody* AddSleepingDynamicBody(const float gravityScale)
    {
        SolverBodyDef definition;
        definition.type = kSolverDynamicBody;
        definition.awake = false;
        definition.gravityScale = gravityScale;
        return GetPhysics2DWorld()->CreateBody(&definition);
    }

    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(Physics2DSettingsTests, ClassStartUpMakesTheWorldWithDefaultGravityAndAStaticGround)
{
    const SolverWorld* world = GetPhysics2DWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->GetGravity().y, -9.81f);
    ASSERT_NE(GetPhysics2DGroundBody(), nullptr);
    EXPECT_EQ(GetPhysics2DGroundBody()->GetType(), kSolverStaticBody);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST_F(Physics2DSettingsTests, ConsistencyClampsStoredValues)
{
    struct Case
    {
        float Physics2DSettings::*field;
        float stored;
        float expected;
    };
    const Case cases[] = {
        {&Physics2DSettings::m_MinPenetrationForPenalty, 5.0f, 1.0f},
        {&Physics2DSettings::m_MinPenetrationForPenalty, 0.0f, 1e-4f},
        {&Physics2DSettings::m_TimeToSleep, 0.0f, 1e-4f},
        {&Physics2DSettings::m_VelocityThreshold, 2e6f, 1e6f},
        {&Physics2DSettings::m_MaxRotationSpeed, -3.0f, 1e-4f},
        {&Physics2DSettings::m_BaumgarteScale, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        m_Settings->Reset();
        m_Settings->*c.field = c.stored;
        m_Settings->CheckConsistency();
        EXPECT_FLOAT_EQ(m_Settings->*c.field, c.expected) << "stored " << c.stored;
    }

    m_Settings->m_VelocityIterations = 0;
    m_Settings->m_PositionIterations = -4;
    m_Settings->m_LinearSleepTolerance = std::numeric_limits<float>::quiet_NaN();
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetVelocityIterations(), 1);
    EXPECT_EQ(m_Settings->GetPositionIterations(), 1);
    EXPECT_TRUE(std::isnan(m_Settings->m_LinearSleepTolerance));
}

TEST_F(Physics2DSettingsTests, LoadingPushesTuningInSolverUnits)
{
    m_Settings->m_MaxRotationSpeed = 360.0f;
    m_Settings->m_MaxTranslationSpeed = 3.0f;
    m_Settings->m_MaxAngularCorrection = 90.0f;
    m_Settings->m_AngularSleepTolerance = 180.0f;
    m_Settings->m_MinPenetrationForPenalty = 0.05f;
    m_Settings->m_TimeToSleep = 2.0f;
    m_Settings->PostLoadSetup(0);

    const SolverTuning& tuning = GetSolverTuning();
    const float pi = 3.14159265f;
    EXPECT_NEAR(tuning.maxRotation, 2.0f * pi, 1e-5f);
    EXPECT_NEAR(tuning.maxRotationSquared, 4.0f * pi * pi, 1e-4f);
    EXPECT_FLOAT_EQ(tuning.maxTranslation, 3.0f);
    EXPECT_FLOAT_EQ(tuning.maxTranslationSquared, 9.0f);
    EXPECT_NEAR(tuning.maxAngularCorrection, pi / 2.0f, 1e-6f);
    EXPECT_NEAR(tuning.angularSleepTolerance, pi, 1e-6f);
    EXPECT_FLOAT_EQ(tuning.shapeSkinRadius, 0.05f);
    EXPECT_FLOAT_EQ(tuning.timeToSleep, 2.0f);

    // Reset brings the defaults back into the solver too.
    m_Settings->Reset();
    EXPECT_FLOAT_EQ(GetSolverTuning().maxTranslation, 100.0f);
    EXPECT_FLOAT_EQ(GetSolverTuning().timeToSleep, 0.5f);
}

TEST_F(Physics2DSettingsTests, IgnoreLayerCollisionIsSymmetricAndRefusesBadLayers)
{
    // Only layer 5's row clears layer 9: the pair is ignored in both orders.
    m_Settings->m_LayerCollisionMatrix[5] &= ~(1u << 9);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(5, 9));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(9, 5));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(5, 8));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(9, 9));

    // A short stored matrix: layers without a row collide unless the other row says otherwise.
    m_Settings->m_LayerCollisionMatrix.resize_uninitialized(4);
    m_Settings->m_LayerCollisionMatrix[2] &= ~(1u << 20);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(10, 20));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(31, 0));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(20, 2));

    LogCapture capture;
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 40));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 0));
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_NE(capture.Entries()[0].text.find("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"),
              std::string::npos);
}

TEST_F(Physics2DSettingsTests, GravityWakesSleepersOnlyWhenNotZero)
{
    SolverBody* scaled = AddSleepingDynamicBody(1.0f);
    SolverBody* weightless = AddSleepingDynamicBody(0.0f);
    ASSERT_FALSE(scaled->IsAwake());

    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(GetPhysics2DWorld()->GetGravity().y, 0.0f);
    EXPECT_FALSE(scaled->IsAwake());

    m_Settings->SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(GetPhysics2DWorld()->GetGravity().y, -1.0f);
    EXPECT_TRUE(scaled->IsAwake());
    EXPECT_FALSE(weightless->IsAwake());
}

TEST_F(Physics2DSettingsTests, StoredFormRoundTripsThroughBinaryAndConvertingReads)
{
    m_Settings->m_Gravity = Vector2f(1.0f, -2.0f);
    m_Settings->m_VelocityIterations = 12;
    m_Settings->m_QueriesHitTriggers = false;
    m_Settings->m_ChangeStopsCallbacks = true;
    m_Settings->m_LayerCollisionMatrix[7] = 0x0Fu;
    const std::vector<uint8_t> bytes = WriteObject(*m_Settings);
    TypeTree tree;
    BuildObjectTypeTree(*m_Settings, tree);
    EXPECT_EQ(RootVersionOf(tree), 2);
    EXPECT_EQ(MetaFlagsOf(tree, "m_Gravity") & 0x200000u, 0x200000u);

    Physics2DSettings* copy = Create<Physics2DSettings>();
    ReadObject<BinaryReadTransfer>(bytes, *copy);
    EXPECT_EQ(copy->GetGravity(), Vector2f(1.0f, -2.0f));
    EXPECT_EQ(copy->GetVelocityIterations(), 12);
    EXPECT_FALSE(copy->GetQueriesHitTriggers());
    EXPECT_TRUE(copy->GetChangeStopsCallbacks());
    ASSERT_EQ(copy->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(copy->m_LayerCollisionMatrix[7], 0x0Fu);

    Physics2DSettings* converted = Create<Physics2DSettings>();
    ReadObjectConverted(tree, bytes, *converted);
    EXPECT_EQ(converted->GetVelocityIterations(), 12);
    EXPECT_TRUE(converted->GetChangeStopsCallbacks());
}

TEST_F(Physics2DSettingsTests, Version1DataConvertsFormerNamesAndIsClampedAfterLoad)
{
    Physics2DSettingsVersion1 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *m_Settings);
    m_Settings->CheckConsistency();

    EXPECT_EQ(m_Settings->GetGravity(), Vector2f(0.0f, -4.0f));
    EXPECT_FALSE(m_Settings->GetQueriesHitTriggers());
    EXPECT_FALSE(m_Settings->GetQueriesStartInColliders());
    EXPECT_TRUE(m_Settings->GetChangeStopsCallbacks());
    EXPECT_EQ(m_Settings->GetVelocityIterations(), 1);
    // Fields the old data lacks keep their values.
    EXPECT_EQ(m_Settings->GetPositionIterations(), 3);
    EXPECT_EQ(m_Settings->m_LayerCollisionMatrix.size(), 32u);
}

TEST_F(Physics2DSettingsTests, EmptyWorldIsRebuiltWithTheSettingsGravityAfterALevelUnload)
{
    m_Settings->m_Gravity = Vector2f(0.0f, -3.0f);
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_FLOAT_EQ(GetPhysics2DWorld()->GetGravity().y, -3.0f);
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), 1);

    // A world still holding a body is kept as it is.
    AddSleepingDynamicBody(1.0f);
    const SolverWorld* before = GetPhysics2DWorld();
    m_Settings->m_Gravity = Vector2f(0.0f, -7.0f);
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();
    EXPECT_EQ(GetPhysics2DWorld(), before);
    EXPECT_FLOAT_EQ(GetPhysics2DWorld()->GetGravity().y, -3.0f);
}
} // namespace
