/*
 * Writes particle systems and modules to bytes and reads them back, to pin down the stored layout
 * and the conversion of older data. Data of the current version goes through binary, byte-swapped
 * and type tree reads and must write out to the same bytes again. Older data comes from small
 * structs that declare the version 1 fields: BuildTypeTree and WriteBinary turn one into a tree
 * and matching bytes, which are then read into the current class. A further test stores values out
 * of range and checks what the read makes of them.
 */
#include <vector>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Tests/Runtime/Particles/Modules/ParticleModuleTestSupport.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// Reads an object from bytes laid out as the stored tree describes, even where that differs from
// the object's present layout. The tree must belong to the same data as the bytes, because it
// alone tells the transfer where each field lies.
void ReadConvertedObject(const TypeTree& stored, const std::vector<uint8_t>& bytes, Object& object,
                         const uint32_t options = kTransferOptionsNone)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(stored.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    // The reader covers the same range as Setup, 0 to bytes.size(). Both must be ready before the
    // object asks for its first field, and End closes the reader after the last.
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    object.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}

// Lets the object describe its own present layout. Together with the bytes that WriteBinary makes
// from the same object, the tree forms a matching pair for ReadConvertedObject.
TypeTree BuildObjectTree(Object& object)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &object, 0);
    object.TransferTypeTreeBuild(build);
    return tree;
}

// The initial module as version 1 stored it: the inherited velocity as a float.
struct InitialModuleV1
{
    // The tree gets the type name of the stored data, not the name of this struct.
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        // Pads after the single bool so that the float starts aligned. The order of the calls and
        // the padding define the stored bytes.
        transfer.Align();
        // On reading, this value leaves the initial module: it becomes the constant of the
        // system's separate inherit velocity module.
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
    bool enabled = true;
    float inheritVelocity = 0.5f;
};

// A particle system of version 1: a plain start delay, no scaling mode.
struct ParticleSystemV1
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the data as older than version 2, which the current class writes.
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        // Four 4-byte numbers and four one-byte bools make 20 bytes, already a multiple of four,
        // so no padding results here.
        transfer.Align();
        transfer.Transfer(initial, "InitialModule");
    }
    float lengthInSec = 3.0f;
    // The conversion test looks for this 2.5, the length of 3 and the module's 0.5 after the read.
    float startDelay = 2.5f;
    float speed = 1.0f;
    uint32_t randomSeed = 9;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = false;
    bool moveWithTransform = true;
    InitialModuleV1 initial;
};

// The collision module as version 1 stored it: three plain floats.
struct CollisionModuleV1
{
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
    }
    bool enabled = true;
    // Expected to read back as CollisionModule::kWorld.
    int32_t type = 1;
    // Both floats are exact in binary and differ from each other, so they can be compared without
    // tolerance and a mix-up of the two would show.
    float dampen = 0.25f;
    float bounce = 0.75f;
};

class ParticleSerializationTest : public ParticleSceneTest
{
};
} // namespace

// One system is stored once and read in three ways. Each result is written again, and equal bytes
// mean that no stored field was lost or changed. The sub-emitter link and the collision settings
// are given values first, so that more than a freshly made system is compared.
TEST_F(ParticleSerializationTest, ANewSystemRoundTripsInEveryKind)
{
    ParticleSystem& written = MakeQuietSystem("Written");
    ParticleSystem& spark = MakeQuietSystem("Spark");
    written.GetSubModule().subEmitters[SubModule::kDeath][1] = spark.GetInstanceID();
    written.GetCollisionModule().enabled = true;
    written.GetCollisionModule().collidesWith = 0x5u;
    const std::vector<uint8_t> bytes = WriteBinary(written);
    // Kept beside the plain bytes because only the input is swapped; every result is compared with
    // the plain form.
    const std::vector<uint8_t> swapped = WriteBinary(written, kTransferOptionSwapBytes);
    const TypeTree tree = BuildObjectTree(written);
    EXPECT_EQ(TypeTreeIterator(&tree, 0).GetNode().m_Version, 2);

    // One way of reading. All readers share a signature with all three inputs and use the ones
    // they need. The lambdas capture nothing, which is what lets them convert to a plain function
    // pointer.
    struct Kind
    {
        const char* name;
        void (*read)(ParticleSystem& system, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& swapped,
                     const TypeTree& tree);
    };
    // The binary readers return the number of bytes consumed, so equality with the size shows that
    // nothing was left unread.
    const Kind kinds[] = {
        {"binary", [](ParticleSystem& system, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>&,
                      const TypeTree&) { EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, system), bytes.size()); }},
        {"swapped",
         [](ParticleSystem& system, const std::vector<uint8_t>&, const std::vector<uint8_t>& swapped, const TypeTree&) {
             EXPECT_EQ(ReadBinary<SwappedBinaryReadTransfer>(swapped, system, kTransferOptionSwapBytes),
                       swapped.size());
         }},
        {"type tree", [](ParticleSystem& system, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>&,
                         const TypeTree& tree) { ReadConvertedObject(tree, bytes, system); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // A fresh system for each kind, so that no read can lean on what an earlier one left
        // behind.
        ParticleSystem& read = MakeQuietSystem("Read");
        // Cleared so that the true expected below has to come from the read.
        read.GetState().proceduralBlocked = false;
        kind.read(read, bytes, swapped, tree);
        EXPECT_EQ(WriteBinary(read), bytes);
        EXPECT_TRUE(read.GetState().proceduralBlocked);
        EXPECT_EQ(read.GetSubModule().subEmitters[SubModule::kDeath][1], spark.GetInstanceID());
        EXPECT_EQ(read.GetCollisionModule().collidesWith, 0x5u);
    }
}

// The bad values are written straight into the fields. The read brings each to the nearest allowed
// value: a bounce of 3 becomes 2, a speed of -1 becomes 0 and a radius scale of 0 becomes 0.01.
TEST_F(ParticleSerializationTest, OutOfRangeValuesAreCorrectedOnRead)
{
    ParticleSystem& written = MakeQuietSystem("Written");
    written.GetSettings().lengthInSec = 0.0f;
    written.GetSettings().speed = -1.0f;
    written.GetSettings().startDelay.scalar = -2.0f;
    written.GetCollisionModule().bounce.scalar = 3.0f;
    written.GetCollisionModule().radiusScale = 0.0f;
    written.GetCollisionModule().energyLossOnCollision.scalar = -1.0f;
    // Cycles are whole after the read: 2.7 becomes 2, where rounding to the nearest would give 3.
    written.GetDrawModules().uv.cycles = 2.7f;
    const std::vector<uint8_t> bytes = WriteBinary(written);

    ParticleSystem& read = MakeQuietSystem("Read");
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_FLOAT_EQ(read.GetSettings().lengthInSec, 0.1f);
    EXPECT_EQ(read.GetSettings().speed, 0.0f);
    EXPECT_EQ(read.GetSettings().startDelay.scalar, 0.0f);
    EXPECT_EQ(read.GetCollisionModule().bounce.scalar, 2.0f);
    EXPECT_FLOAT_EQ(read.GetCollisionModule().radiusScale, 0.01f);
    EXPECT_EQ(read.GetCollisionModule().energyLossOnCollision.scalar, 0.0f);
    // Each module is validated after its own transfer.
    EXPECT_EQ(read.GetDrawModules().uv.cycles, 2.0f);
}

// Reads old data into a system of the current version. The plain delay of 2.5 turns into a scalar
// curve, and the inherited velocity of 0.5 enables its own module with that constant.
TEST_F(ParticleSerializationTest, VersionOneDataConvertsAndTheNextFrameSendsATransformChange)
{
    ParticleSystemV1 old;
    TypeTree tree;
    BuildTypeTree(old, tree);
    const std::vector<uint8_t> bytes = WriteBinary(old);

    ParticleSystem& read = MakeQuietSystem("Old");
    // The old data has no scaling mode, so starting from 1 shows that the 2 found later was set by
    // the conversion.
    ASSERT_EQ(read.GetSettings().scalingMode, 1);
    // The old data has no such mode either, and here the value set beforehand has to survive the
    // read.
    read.GetInheritVelocityModule().m_Mode = InheritVelocityModule::kCurrent;
    ReadConvertedObject(tree, bytes, read);

    EXPECT_EQ(read.GetSettings().startDelay.minMaxState, MinMaxCurve::kModeScalar);
    EXPECT_EQ(read.GetSettings().startDelay.scalar, 2.5f);
    EXPECT_EQ(read.GetSettings().lengthInSec, 3.0f);
    const InheritVelocityModule& inherit = read.GetInheritVelocityModule();
    EXPECT_TRUE(inherit.enabled);
    EXPECT_EQ(inherit.m_Curve.minMaxState, MinMaxCurve::kModeScalar);
    EXPECT_EQ(inherit.m_Curve.scalar, 0.5f);
    EXPECT_EQ(inherit.m_Mode, InheritVelocityModule::kCurrent);
    EXPECT_EQ(read.GetSettings().scalingMode, 2);
    EXPECT_TRUE(read.GetState().transformDirty);

    // The flag raised by the read is used up by a single frame of the playing system.
    read.Play(true);
    ParticleFrame(0.02);
    EXPECT_FALSE(read.GetState().transformDirty);
}

// Works on a bare module without a system or scene, so it needs no fixture.
TEST(ParticleCollisionModuleTest, VersionOneFloatsBecomeTheConstantsAndValidateClamps)
{
    CollisionModuleV1 old;
    TypeTree tree;
    BuildTypeTree(old, tree);
    const std::vector<uint8_t> bytes = WriteBinary(old);
    CollisionModule read;
    ReadConverted(tree, bytes, read);
    EXPECT_EQ(read.type, CollisionModule::kWorld);
    EXPECT_EQ(read.dampen.scalar, 0.25f);
    EXPECT_EQ(read.bounce.scalar, 0.75f);
    // Absent in the old data: the constant stays.
    EXPECT_EQ(read.energyLossOnCollision.scalar, 0.0f);

    int version = 0;
    // Pins the name, type and order of the current fields. Version 1 stored floats called dampen
    // and bounce, while the list has curves called m_Dampen and m_Bounce, so the conversion
    // bridges both a new name and a new type.
    const std::vector<std::string> names = ModuleFieldNames(read, &version);
    EXPECT_EQ(version, 2);
    const std::vector<std::string> expected = {"bool enabled",
                                               "int type",
                                               "int collisionMode",
                                               "PPtr<Transform> plane0",
                                               "PPtr<Transform> plane1",
                                               "PPtr<Transform> plane2",
                                               "PPtr<Transform> plane3",
                                               "PPtr<Transform> plane4",
                                               "PPtr<Transform> plane5",
                                               "MinMaxCurve m_Dampen",
                                               "MinMaxCurve m_Bounce",
                                               "MinMaxCurve m_EnergyLossOnCollision",
                                               "float minKillSpeed",
                                               "float radiusScale",
                                               "BitField collidesWith",
                                               "int maxCollisionShapes",
                                               "int quality",
                                               "float voxelSize",
                                               "bool collisionMessages",
                                               "bool collidesWithDynamic",
                                               "bool interiorCollisions"};
    EXPECT_EQ(names, expected);
    // Runs on the converted module, so the round trip includes the values taken from the old data.
    ExpectModuleRoundTrip(read);
}
