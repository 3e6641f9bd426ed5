/*
 * Checks how the physics settings are stored, validated, reset and passed on to the kit. Most
 * tests write the manager's fields directly, serialize them, and read the bytes back either
 * straight or guided by a type tree, which is how data of another layout is loaded. Two small
 * structs stand for such layouts: they write under the same type name but with fewer or
 * differently named fields. The remaining tests follow the settings into the scene and the default
 * material, and show what the manager does while no SDK exists.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
// The settings as an older layout stored them: class version 1 named the
// query switch after raycasts, and the bounce threshold had its misspelt name.
struct PhysicsManagerVersion1
{
    // These values differ from the manager's defaults, so a field that failed to load would show
    // its default instead: -9.81 for gravity, 2 for the bounce threshold and true for the query
    // switch. The 250 iterations lie above the accepted limit.
    Vector3f m_Gravity = Vector3f(0.0f, -3.0f, 0.0f);
    float m_BounceTreshold = 7.0f;
    int32_t m_SolverIterationCount = 250;
    bool m_RaycastsHitTriggers = false;

    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The version goes into the type tree, which lets the reader recognize the former field
        // names.
        transfer.SetVersion(1);
        TRANSFER(m_Gravity);
        TRANSFER(m_BounceTreshold);
        TRANSFER(m_SolverIterationCount);
        TRANSFER(m_RaycastsHitTriggers);
        // The bool takes a single byte, so the stream is padded after it.
        transfer.Align();
    }
};

// Settings whose stored matrix has three rows only.
struct ShortMatrixSettings
{
    float m_DefaultContactOffset = 0.0f;
    dynamic_array<uint32_t> m_LayerCollisionMatrix = dynamic_array<uint32_t>(MemoryLabel::TempAlloc);

    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The same version as the manager's own, so only the short matrix and the absent fields
        // are out of the ordinary.
        transfer.SetVersion(2);
        TRANSFER(m_DefaultContactOffset);
        TRANSFER(m_LayerCollisionMatrix);
    }
};

using PhysicsManagerTests = PhysicsSceneTest;

void ExpectSameSettings(const PhysicsManager& read, const char* kind)
{
    EXPECT_EQ(read.GetGravity(), Vector3f(1.0f, -2.0f, 3.0f)) << kind;
    EXPECT_EQ(read.m_DefaultMaterial.instanceID, 0) << kind;
    EXPECT_FLOAT_EQ(read.GetBounceThreshold(), 4.0f) << kind;
    EXPECT_FLOAT_EQ(read.GetSleepThreshold(), 0.25f) << kind;
    EXPECT_FLOAT_EQ(read.GetDefaultContactOffset(), 0.05f) << kind;
    EXPECT_EQ(read.GetSolverIterationCount(), 12) << kind;
    EXPECT_FALSE(read.GetQueriesHitTriggers()) << kind;
    EXPECT_TRUE(read.GetEnableAdaptiveForce()) << kind;
    // Stops the helper before the index below can run past a matrix of the wrong size. It ends
    // only this function; the calling test goes on.
    ASSERT_EQ(read.GetLayerCollisionMatrix().size(), 32u) << kind;
    // Row 9 starts as 0xFFFFFFFF. Ignoring layers 8 and 9 clears bits 8 and 9, together 0x300,
    // which leaves 0xFFFFFCFF.
    EXPECT_EQ(read.GetLayerCollisionMatrix()[9], 0xFFFFFCFFu) << kind;
}

TEST_F(PhysicsManagerTests, DefaultsFollowTheSettingsTable)
{
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 2.0f);
    EXPECT_FLOAT_EQ(m_Manager->GetSleepThreshold(), 0.005f);
    EXPECT_FLOAT_EQ(m_Manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    EXPECT_TRUE(m_Manager->GetQueriesHitTriggers());
    EXPECT_FALSE(m_Manager->GetEnableAdaptiveForce());
    ASSERT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
    // A set bit means that the two layers collide, so full rows mean that no pair is ignored.
    for (const uint32_t row : m_Manager->GetLayerCollisionMatrix())
        EXPECT_EQ(row, 0xFFFFFFFFu);
    // The scene reports simulation events straight to the manager, which the message tests depend
    // on.
    EXPECT_EQ(GetPhysicsScene()->GetSimulationEventCallback(), m_Manager);
}

TEST_F(PhysicsManagerTests, EveryTransferKindRoundTrips)
{
    // Each value set here differs from its default, so a field left out of the transfer fails the
    // comparison. ExpectSameSettings holds the same numbers and has to change along with them.
    m_Manager->m_Gravity = Vector3f(1.0f, -2.0f, 3.0f);
    m_Manager->m_BounceThreshold = 4.0f;
    m_Manager->m_SleepThreshold = 0.25f;
    m_Manager->m_DefaultContactOffset = 0.05f;
    m_Manager->m_SolverIterationCount = 12;
    m_Manager->m_QueriesHitTriggers = false;
    m_Manager->m_EnableAdaptiveForce = true;
    m_Manager->SetIgnoreLayerCollision(9, 8, true);
    m_Manager->SetIgnoreLayerCollision(9, 9, true);

    const std::vector<uint8_t> bytes = WriteObject(*m_Manager);
    PhysicsManager* const binary = Create<PhysicsManager>(PhysicsManager::kClassID);
    // The number of bytes read must equal the number written, which catches a reader that skips a
    // field at the end.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *binary), bytes.size());
    ExpectSameSettings(*binary, "binary");

    const std::vector<uint8_t> swapped = WriteObject(*m_Manager, kTransferOptionSwapBytes);
    PhysicsManager* const swappedRead = Create<PhysicsManager>(PhysicsManager::kClassID);
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *swappedRead), swapped.size());
    ExpectSameSettings(*swappedRead, "swapped");

    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree);
    EXPECT_EQ(RootVersionOf(tree), 2);
    // Only the masked bits are compared, so other flags may be set without failing the test.
    EXPECT_EQ(MetaFlagsOf(tree, "m_Gravity") & 0x200800u, 0x200800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_DefaultMaterial", "PPtr<PhysicMaterial>") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_BounceThreshold") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_LayerCollisionMatrix", "vector") & 0x1u, 0x1u);
    PhysicsManager* const converted = Create<PhysicsManager>(PhysicsManager::kClassID);
    // Uses the same bytes as the plain binary read, but finds each field through the tree instead
    // of relying on the order of the transfer calls.
    ReadObjectConverted(tree, bytes, *converted);
    ExpectSameSettings(*converted, "converted");

    // The persistent-pointer walk visits the default material alone.
    struct CountingFunctor : GenerateIDFunctor
    {
        // Returning the ID unchanged makes the walk a pure count that leaves the manager's pointer
        // as it was.
        int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
        {
            ++visited;
            flags = metaFlags;
            return instanceID;
        }
        int visited = 0;
        uint32_t flags = 0;
    } counting;
    PPtrRemapTransfer remap(kTransferOptionsNone, &counting, true);
    m_Manager->TransferPPtrRemap(remap);
    EXPECT_EQ(counting.visited, 1);
    EXPECT_EQ(counting.flags & 0x800u, 0x800u);
}

TEST_F(PhysicsManagerTests, StoredValuesAreValidatedOnRead)
{
    struct Case
    {
        int32_t storedSolverIterations;
        float storedContactOffset;
        int32_t solverIterations;
        float contactOffset;
        size_t errors;
    };
    // Iterations are clamped to the range 1 to 100 without a message, so 0 becomes 1 and 250
    // becomes 100. A contact offset of 0 or -1 is not clamped but refused: the reader keeps its
    // own 0.01 and logs one error.
    const Case cases[] = {
        {0, 0.02f, 1, 0.02f, 0},
        {250, 0.02f, 100, 0.02f, 0},
        {7, 0.0f, 7, 0.01f, 1},
        {7, -1.0f, 7, 0.01f, 1},
    };
    for (const Case& c : cases)
    {
        m_Manager->m_SolverIterationCount = c.storedSolverIterations;
        m_Manager->m_DefaultContactOffset = c.storedContactOffset;
        const std::vector<uint8_t> bytes = WriteObject(*m_Manager);
        TypeTree tree;
        BuildObjectTypeTree(*m_Manager, tree);
        // The bytes and the tree are already made, so the refused offset now exists only in the
        // stored data.
        m_Manager->m_DefaultContactOffset = 0.01f;

        for (const bool convertedRead : {false, true})
        {
            // A new object for each pass, so a value kept from the plain read cannot pass for a
            // result of the converted one.
            PhysicsManager* const read = Create<PhysicsManager>(PhysicsManager::kClassID);
            ErrorLogCapture log;
            if (convertedRead)
                ReadObjectConverted(tree, bytes, *read);
            else
                ReadObject<BinaryReadTransfer>(bytes, *read);
            EXPECT_EQ(read->GetSolverIterationCount(), c.solverIterations) << c.storedSolverIterations;
            EXPECT_FLOAT_EQ(read->GetDefaultContactOffset(), c.contactOffset) << c.storedContactOffset;
            EXPECT_EQ(log.Count("The default contact offset must be greater than zero"), c.errors)
                << c.storedContactOffset;
        }
    }
}

TEST_F(PhysicsManagerTests, OlderLayoutsLoadUnderTheirFormerNames)
{
    PhysicsManagerVersion1 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *m_Manager);

    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 7.0f);
    EXPECT_FALSE(m_Manager->GetQueriesHitTriggers());
    // The stored 250 is limited to 100, so the range check also applies to data converted from the
    // older layout.
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 100);
    // Fields the old data lacks keep their values.
    EXPECT_FLOAT_EQ(m_Manager->GetSleepThreshold(), 0.005f);
    EXPECT_FLOAT_EQ(m_Manager->GetDefaultContactOffset(), 0.01f);
}

TEST_F(PhysicsManagerTests, AShortStoredMatrixIsPaddedWithFullRows)
{
    ShortMatrixSettings stored;
    stored.m_DefaultContactOffset = 0.03f;
    // Row 0 lacks bit 0, so layer 0 ignores itself. Row 1 is full, and row 2 is empty, so layer 2
    // ignores every layer.
    stored.m_LayerCollisionMatrix.push_back(0xFFFFFFFEu);
    stored.m_LayerCollisionMatrix.push_back(0xFFFFFFFFu);
    stored.m_LayerCollisionMatrix.push_back(0x0u);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *m_Manager);

    ASSERT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix()[2], 0u);
    EXPECT_TRUE(m_Manager->IgnoresLayers(0, 0));
    // Reads bit 31 of row 2, which is clear. The swapped call below reads row 31, which was padded
    // with ones, so the answer depends on the order of the arguments when the stored rows are not
    // symmetric.
    EXPECT_TRUE(m_Manager->IgnoresLayers(2, 31));
    // Rows past the stored ones collide with everything and are really there.
    EXPECT_FALSE(m_Manager->IgnoresLayers(31, 2));
    EXPECT_FALSE(m_Manager->IgnoresLayers(3, 0));
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix()[31], 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTests, LoadingPushesGravityBounceAndTheDefaultMaterial)
{
    PhysicsKit::Material* const material = GetDefaultKitMaterial();
    ASSERT_NE(material, nullptr);
    // The kit material is moved away from its standard values first, so the checks for 0.6, 0.6
    // and 0 prove that loading wrote them again.
    material->SetDynamicFriction(0.1f);
    material->SetStaticFriction(0.2f);
    material->SetRestitution(0.3f);
    m_Manager->m_Gravity = Vector3f(0.0f, -1.0f, 2.0f);
    m_Manager->m_BounceThreshold = 5.0f;
    // The fields above were assigned directly, and this is the step expected to carry them into
    // the scene.
    m_Manager->PostLoadSetup(0);

    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetGravity().y, -1.0f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetGravity().z, 2.0f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetBounceThresholdVelocity(), 5.0f);
    EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetRestitution(), 0.0f);
}

TEST_F(PhysicsManagerTests, ResetRestoresItsFieldsOnly)
{
    m_Manager->m_Gravity = Vector3f(1.0f, 1.0f, 1.0f);
    m_Manager->m_BounceThreshold = 9.0f;
    m_Manager->m_SolverIterationCount = 40;
    m_Manager->SetIgnoreLayerCollision(3, 4, true);
    m_Manager->m_QueriesHitTriggers = false;
    m_Manager->m_EnableAdaptiveForce = true;
    m_Manager->m_SleepThreshold = 0.5f;
    m_Manager->m_DefaultContactOffset = 0.2f;
    m_Manager->Reset();

    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 2.0f);
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    EXPECT_FALSE(m_Manager->IgnoresLayers(3, 4));
    // From here on the values set above survive. Reset covers gravity, bounce threshold, solver
    // iterations and the layer matrix, so code that wants full defaults has to set the other four
    // itself.
    EXPECT_FALSE(m_Manager->GetQueriesHitTriggers());
    EXPECT_TRUE(m_Manager->GetEnableAdaptiveForce());
    EXPECT_FLOAT_EQ(m_Manager->GetSleepThreshold(), 0.5f);
    EXPECT_FLOAT_EQ(m_Manager->GetDefaultContactOffset(), 0.2f);
}

TEST_F(PhysicsManagerTests, WithoutAKitTheRulesOfTheKitStayUnapplied)
{
    m_Manager->m_SolverIterationCount = 0;
    const std::vector<uint8_t> bytes = WriteObject(*m_Manager);
    // The bytes are written beforehand, and the rest of the test runs without the SDK until it is
    // created again at the end.
    DestroyPhysicsSDK();

    ErrorLogCapture log;
    m_Manager->m_SolverIterationCount = 6;
    ReadObject<BinaryReadTransfer>(bytes, *m_Manager);
    // With the SDK present, reading an offset of zero logs an error. Here the log must stay empty.
    m_Manager->SetDefaultContactOffset(0.0f);
    m_Manager->m_Gravity = Vector3f(1.0f, 2.0f, 3.0f);
    m_Manager->Reset();
    m_Manager->PostLoadSetup(0);
    // With the SDK present, a stored 0 would be read as 1. Here the field ends at 6, neither the
    // stored nor the clamped value.
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    // Reset normally brings gravity back to -9.81 on y, but without the SDK it leaves the assigned
    // vector alone.
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(log.Messages().empty());
    // Puts the SDK back before the fixture's own tear-down runs.
    CreatePhysicsSDK();
}
} // namespace
