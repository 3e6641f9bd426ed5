/*
 * Checks how AnimationClip objects are read, written, upgraded from older data, stripped of
 * damaged muscle records, tied to their users and searched for events to fire. A StoredClip plays
 * the part of the data on disk: a test fills it, writes it to bytes and, for converting reads,
 * builds the type tree that describes those bytes. The fixture's two read helpers then bring the
 * bytes into a new clip, directly or by way of the tree. Results are checked on the clip's fields
 * or by writing the clip again and comparing bytes. The event tests at the end need only a list of
 * events and no fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"
#include "Tests/Runtime/Animation/Support/BlobTransferTestSupport.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Objects/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tools/AnimationData/ClipBuilder.h"

namespace
{
// The curve's script reference is left unset, so the remapping test sees it as 0.
FloatCurve MakeFloatCurve(const char* attribute, const int32_t classID)
{
    FloatCurve curve;
    curve.attribute = attribute;
    curve.path = "Hips";
    curve.classID = classID;
    curve.curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.curve.AddKey(Keyframe(1.0f, 2.0f));
    return curve;
}

// Two equal keys half a second apart with flat slopes. A negative first time gives the compression
// test its negative keys.
QuaternionCurve MakeRotationCurve(const float firstTime)
{
    QuaternionCurve curve;
    curve.path = "Hips/Spine";
    KeyframeTpl<Quaternionf> key;
    key.time = firstTime;
    key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    key.inSlope = key.outSlope = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    curve.curve.m_Curve.push_back(key);
    // The same key object is pushed again, so the second key differs from the first in its time
    // alone.
    key.time = firstTime + 0.5f;
    curve.curve.m_Curve.push_back(key);
    return curve;
}

// A stored clip with every kind of content.
void FillStoredClip(StoredClip& stored)
{
    stored.m_Name = "Walk";
    stored.m_RotationCurves.push_back(MakeRotationCurve(0.0f));
    Vector3Curve position;
    position.path = "Hips";
    position.curve.m_Curve.push_back(KeyframeTpl<Vector3f>(0.5f, Vector3f(1, 2, 3)));
    stored.m_PositionCurves.push_back(position);
    stored.m_FloatCurves.push_back(MakeFloatCurve("m_Alpha", 114));
    PPtrCurve pptr;
    pptr.attribute = "m_Sprite";
    PPtrKeyframe key;
    key.time = 0.25f;
    // This 42 and the binding's script ID 5 below are the two references that are not null, which
    // lets the remapping test pick them out of the walk.
    key.value.SetInstanceID(42);
    pptr.curve.push_back(key);
    stored.m_PPtrCurves.push_back(pptr);
    stored.m_SampleRate = 30.0f;
    stored.m_WrapMode = 2;
    stored.m_Bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));

    // One streamed and one constant curve make two values in all, and the dense part stays empty.
    // The cases with damaged records count on these numbers.
    ClipBuilder builder;
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(2.0f, 1.0f));
    builder.AddStreamed(curve, "Speed");
    builder.AddConstant(3.0f, "Height");
    // The record belongs to the StoredClip's allocator, so it can be changed through the pointer
    // up to the moment the clip is written, and goes with the StoredClip.
    stored.m_MuscleClip =
        new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
    stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
    stored.m_MuscleClip->m_StopTime = 2.0f;
    stored.m_MuscleClip->m_LoopTime = true;
    stored.m_MuscleClipSize = 4000;

    GenericBinding binding;
    binding.path = 7;
    binding.attribute = zivizad::NameID("Speed");
    // A binding of class 95 together with a muscle record is what makes HasHumanoidCurves true in
    // the round trip test.
    binding.classID = 95;
    binding.scriptInstanceID = 5;
    stored.m_ClipBindingConstant.genericBindings.push_back(binding);
    stored.m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>());
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "OnStep";
    event.data = "left";
    event.intParameter = 3;
    stored.m_Events.push_back(event);
}

class AnimationClipTests : public ObjectModelTest
{
protected:
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo,
                               &AnimationClip::InitializeClass, nullptr, nullptr);
    }

    AnimationClip* NewClip()
    {
        return static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
    }

    // The bytes are served in blocks of 256, so a clip with a muscle record, which takes well over
    // a thousand bytes, is read across block borders. The blocks and the cacher must stay alive
    // until End.
    template <class ReadTransfer>
    void Read(AnimationClip& clip, const std::vector<uint8_t>& bytes, const uint32_t options = kTransferOptionsNone)
    {
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        ReadTransfer transfer(options);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        clip.Transfer(transfer);
        transfer.GetCachedReader().End();
    }

    // Reads by way of the type tree, which describes the layout the bytes were written in, so data
    // of older layouts can be read too. The options go in through Setup, before the reader is
    // given its blocks.
    void ReadConverted(AnimationClip& clip, const TypeTree& tree, const std::vector<uint8_t>& bytes,
                       const uint32_t options = kTransferOptionsNone)
    {
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        clip.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
    }
};
} // namespace

TEST_F(AnimationClipTests, ANewClipWritesItsDefaultsAndKeepsTheMuscleRecordItCreated)
{
    AnimationClip* const clip = NewClip();
    ASSERT_EQ(clip->GetMuscleClip(), nullptr);
    const std::vector<uint8_t> bytes = WriteBinary(*clip);

    // The name's length takes four zero bytes; the three flags 0, 0 and 1 and one byte of padding
    // bring this to eight.
    std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 1, 0}; // empty name, three bools, padding
    expected.resize(expected.size() + 7 * 4, 0);              // seven empty curve lists
    const float rate = 60.0f;
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&rate),
                    reinterpret_cast<const uint8_t*>(&rate) + 4);
    expected.resize(expected.size() + 4 + 24 + 4, 0); // wrap mode, bounds, muscle size
    // The part compared byte for byte is 8 + 28 + 4 + 32 = 72 long. The muscle record's 1876 bytes
    // are only counted, and twelve zero bytes end the clip, 1960 in all.
    ASSERT_EQ(bytes.size(), expected.size() + 1876 + 12);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()), expected);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end()), std::vector<uint8_t>(12, 0));

    // The clip keeps the default record, and still counts as having no muscle data.
    EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_FALSE(clip->IsLooping());
    // The first write left a default muscle record in the clip. Writing again must give the same
    // bytes, so that record may not change what is stored.
    EXPECT_EQ(WriteBinary(*clip), bytes);
}

TEST_F(AnimationClipTests, StoredClipsRoundTripByteForByteInEveryKind)
{
    for (const bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        StoredClip stored;
        FillStoredClip(stored);
        if (compressed)
        {
            stored.m_Compressed = true;
            stored.m_CompressedRotationCurves.resize(1);
            // Encode reads the plain curve, so the plain list can be emptied only afterwards.
            stored.m_CompressedRotationCurves[0].Encode(stored.m_RotationCurves[0]);
            stored.m_RotationCurves.clear();
        }
        const std::vector<uint8_t> native = stored.Write();
        const std::vector<uint8_t> swapped = stored.Write(kTransferOptionSwapBytes);
        // One tree serves both byte orders, because it describes the layout; the order is given by
        // the transfer options.
        TypeTree tree;
        stored.BuildTree(tree);

        // Four ways in: direct and converting reads, each from native and from swapped bytes. The
        // clip is then written in both orders, whichever it was read from.
        for (int kind = 0; kind < 4; ++kind)
        {
            SCOPED_TRACE(kind);
            AnimationClip* const clip = NewClip();
            switch (kind)
            {
            case 0:
                Read<BinaryReadTransfer>(*clip, native);
                break;
            case 1:
                Read<SwappedBinaryReadTransfer>(*clip, swapped, kTransferOptionSwapBytes);
                break;
            case 2:
                ReadConverted(*clip, tree, native);
                break;
            default:
                ReadConverted(*clip, tree, swapped, kTransferOptionSwapBytes);
                break;
            }
            EXPECT_EQ(WriteBinary(*clip), native);
            EXPECT_EQ(WriteBinary(*clip, kTransferOptionSwapBytes), swapped);
            // This holds for the compressed pass as well: the stored plain list was empty there,
            // so the curve seen here was decoded from the compressed one, with its second key at
            // exactly 0.5.
            ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
            EXPECT_EQ(clip->m_RotationCurves[0].curve.GetKey(1).time, 0.5f);
            EXPECT_EQ(clip->GetLength(), 2.0f);
            EXPECT_TRUE(clip->IsLooping());
            EXPECT_TRUE(clip->HasHumanoidCurves()); // a binding of the animator beside a muscle record
            Object::DeleteLocked(clip);
        }
    }

    // Reading a compressed clip ignores the stored plain rotation curves.
    StoredClip stored;
    FillStoredClip(stored);
    // The flag is set while the compressed list stays empty and a plain curve is still stored, so
    // any rotation curve in the clip could only come from the plain list.
    stored.m_Compressed = true;
    AnimationClip* const clip = NewClip();
    Read<BinaryReadTransfer>(*clip, stored.Write());
    EXPECT_TRUE(clip->m_RotationCurves.empty());
}

TEST_F(AnimationClipTests, TheRemappingWalkVisitsTheReferencesOfCurvesBindingsAndEvents)
{
    struct Remapper final : GenerateIDFunctor
    {
        // Adding 100 makes a replaced reference recognisable: 42 turns into 142 and 5 into 105.
        // Null references are passed in as well, which is why the expected list holds four zeros.
        int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            return instanceID + 100;
        }
        std::vector<int32_t> seen;
    };
    StoredClip stored;
    FillStoredClip(stored);
    AnimationClip* const clip = NewClip();
    Read<BinaryReadTransfer>(*clip, stored.Write());
    Remapper remapper;
    PPtrRemapTransfer remap(kTransferOptionsNone, &remapper, true);
    clip->TransferPPtrRemap(remap);
    // Float curve script, object key and its curve's script, binding script, mapping, event.
    EXPECT_EQ(remapper.seen, (std::vector<int32_t>{0, 42, 0, 5, 0, 0}));
    EXPECT_EQ(clip->m_PPtrCurves[0].curve[0].value.GetInstanceID(), 142);
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings[0].scriptInstanceID, 105);
}

TEST_F(AnimationClipTests, ConvertingReadsUpgradeOlderClips)
{
    struct Case
    {
        const char* what;
        int version;
        // Attribute and class ID for each float curve, in stored order; the check below looks at
        // the first one.
        std::vector<std::pair<const char*, int32_t>> floatCurves;
        bool withAnimationType;
        int32_t animationType;
        bool storedLegacy;
        // The name expected on the first float curve after reading, or null for a case that stores
        // no curves.
        const char* firstAttribute;
        bool legacy;
    };
    // Up to version 4, root motion on class 95 is renamed from MotionT to RootT, unless the clip
    // also has a muscle curve. Clips before version 6 become legacy unless they store animation
    // type 2, which wins even over a stored legacy flag. From version 6 the stored flag counts and
    // the type does not.
    const Case cases[] = {
        {"v4 root motion of the animator", 4, {{"MotionT.x", 95}}, false, 1, false, "RootT.x", true},
        {"v4 root motion of a transform", 4, {{"MotionT.x", 4}}, false, 1, false, "MotionT.x", true},
        {"v4 beside a muscle curve",
         4,
         {{"MotionQ.w", 95}, {"Spine Front-Back", 95}},
         false,
         1,
         false,
         "MotionQ.w",
         true},
        {"v5 root motion stays", 5, {{"MotionT.x", 95}}, false, 1, false, "MotionT.x", true},
        {"v5 without an animation type", 5, {}, false, 1, false, nullptr, true},
        {"v5 with animation type 2", 5, {}, true, 2, true, nullptr, false},
        {"v6 keeps its legacy flag", 6, {}, false, 1, false, nullptr, false},
        {"v6 keeps a set legacy flag", 6, {}, true, 2, true, nullptr, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        StoredClip stored;
        stored.version = test.version;
        stored.withAnimationType = test.withAnimationType;
        stored.m_AnimationType = test.animationType;
        stored.m_Legacy = test.storedLegacy;
        stored.withMuscleClip = false;
        for (const auto& [attribute, classID] : test.floatCurves)
        {
            stored.m_FloatCurves.push_back(MakeFloatCurve(attribute, classID));
        }
        // The tree has to be built after the version and the optional fields are set, since it
        // must describe the same layout as the bytes written below.
        TypeTree tree;
        stored.BuildTree(tree);
        AnimationClip* const clip = NewClip();
        ReadConverted(*clip, tree, stored.Write());
        EXPECT_EQ(clip->IsLegacy(), test.legacy);
        if (test.firstAttribute != nullptr)
        {
            ASSERT_FALSE(clip->m_FloatCurves.empty());
            EXPECT_EQ(clip->m_FloatCurves[0].attribute, test.firstAttribute);
        }
        Object::DeleteLocked(clip);
    }
}

TEST_F(AnimationClipTests, OlderClipsGetBindingsForTheirMuscleValues)
{
    StoredClip stored;
    ClipBuilder builder;
    // Three position values, four quaternion values and one float make eight constants, which the
    // reader has to group into three bindings.
    for (const char* name : {"PositionX", "PositionY", "PositionZ"})
    {
        builder.AddConstant(0.0f, name);
    }
    for (const char* name : {"QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW"})
    {
        builder.AddConstant(0.0f, name);
    }
    builder.AddConstant(0.0f, "Float77");
    stored.m_MuscleClip =
        new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
    // Keeping the built clip's pointer allows its value table to be edited before the StoredClip
    // is written.
    zivizad::Clip* const muscleClip = builder.Build(stored.allocator);
    stored.m_MuscleClip->m_Clip.Set(muscleClip);
    stored.m_MuscleClipSize = 100;
    // The builder names each value; as older data does, give the transform values their type
    // identifiers and the first of each group a path.
    zivizad::ValueConstant* const values = muscleClip->m_Binding->m_Values.Get();
    // Values 0 to 2 take the position identifiers and 3 to 6 take names 95 to 98. This 95 is an
    // index into the well-known names and has nothing to do with the class ID 95 checked below.
    for (int i = 0; i < 7; ++i)
    {
        values[i].m_TypeID = zivizad::GetWellKnownNameID(i < 3 ? zivizad::kPositionXName + i : 95 + (i - 3));
    }
    // The first value of each group stands at 0, 3 and 7, and its ID is the one that ends up in
    // the group's binding.
    values[0].m_ID = 1001;
    values[3].m_ID = 1004;
    values[7].m_ID = 77;

    TypeTree tree;
    stored.BuildTree(tree);
    AnimationClip* const clip = NewClip();
    ReadConverted(*clip, tree, stored.Write());
    // No generic bindings were stored, so these were made while reading. A transform group puts
    // its ID in the path, while the float puts its ID in the attribute and leaves the path at 0.
    const dynamic_array<GenericBinding>& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].path, 1001u);
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[0].classID, 4);
    EXPECT_EQ(bindings[1].path, 1004u);
    EXPECT_EQ(bindings[1].attribute, 2u);
    EXPECT_EQ(bindings[1].classID, 4);
    EXPECT_EQ(bindings[2].path, 0u);
    EXPECT_EQ(bindings[2].attribute, 77u);
    EXPECT_EQ(bindings[2].classID, 95);
    EXPECT_EQ(bindings[2].scriptInstanceID, 0);
}

TEST_F(AnimationClipTests, AMuscleRecordPointingOutsideItsDataIsRefusedAndTheClipKept)
{
    struct Case
    {
        const char* what;
        // Damages one field of a sound record before it is written. The lambdas capture nothing,
        // so a plain function pointer can hold them.
        void (*spoil)(zivizad::ClipMuscleConstant&);
    };
    // Limits are mostly passed by the smallest step. The record has one streamed curve, so index 1
    // is the first one past it; it has two curves in all, so slot 2 is the first outside. For a
    // muscle slot, -1 is still accepted and -2 is not.
    const Case cases[] = {
        {"key of a curve past the streamed count",
         [](zivizad::ClipMuscleConstant& m) { m.m_Clip->m_StreamedClip.data[2] = 1; }},
        {"more streamed curves than data words", [](zivizad::ClipMuscleConstant& m)
         { m.m_Clip->m_StreamedClip.curveCount = m.m_Clip->m_StreamedClip.dataSize + 1; }},
        {"dense frames past the samples",
         [](zivizad::ClipMuscleConstant& m)
         {
             // One curve over two frames needs two samples, and the dense part has none, because
             // the builder was given only a streamed and a constant curve.
             m.m_Clip->m_DenseClip.m_CurveCount = 1;
             m.m_Clip->m_DenseClip.m_FrameCount = 2;
         }},
        {"binding slot past its section",
         [](zivizad::ClipMuscleConstant& m) { m.m_Clip->m_Binding->m_Values[1].m_Index = 2; }},
        {"muscle slot naming a curve past the clip's", [](zivizad::ClipMuscleConstant& m)
         { m.m_IndexArray[7] = static_cast<int32_t>(zivizad::GetClipCurveCount(*m.m_Clip)); }},
        {"muscle slot below -1", [](zivizad::ClipMuscleConstant& m) { m.m_IndexArray[154] = -2; }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        StoredClip stored;
        FillStoredClip(stored);
        // The damage has to come before the write, so that it is in the bytes both kinds of read
        // are given.
        test.spoil(*stored.m_MuscleClip);
        TypeTree tree;
        stored.BuildTree(tree);
        const std::vector<uint8_t> bytes = stored.Write();
        for (const bool converted : {false, true})
        {
            // A new capture for each read, so the count of one covers that read alone.
            ErrorLogCapture errors;
            AnimationClip* const clip = NewClip();
            converted ? ReadConverted(*clip, tree, bytes) : Read<BinaryReadTransfer>(*clip, bytes);
            // Refusing the record does not fail the read: the clip stays usable, with a length of
            // 0 in place of the stored 2 s.
            EXPECT_EQ(clip->GetMuscleClip(), nullptr);
            EXPECT_EQ(clip->GetLength(), 0.0f);
            EXPECT_EQ(errors.Count("The animation clip 'Walk' holds a muscle record outside its own data; the clip is "
                                   "used without its muscle data."),
                      1u);
            // Everything else the clip stores is kept, and it writes as a clip without muscle data.
            EXPECT_EQ(clip->m_RotationCurves.size(), 1u);
            EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings.size(), 1u);
            EXPECT_EQ(clip->m_Events.size(), 1u);
            AnimationClip* const rewritten = NewClip();
            Read<BinaryReadTransfer>(*rewritten, WriteBinary(*clip));
            EXPECT_EQ(rewritten->GetMuscleClip(), nullptr);
            EXPECT_EQ(rewritten->m_Events.size(), 1u);
            Object::DeleteLocked(rewritten);
            Object::DeleteLocked(clip);
        }
    }

    // A sound record whose stored size is far too small spreads over several blocks, with
    // its streamed data in a block of its own: it is checked block by block and kept.
    StoredClip stored;
    FillStoredClip(stored);
    ClipBuilder builder;
    AnimationCurve curve;
    // 400 keys make the streamed data large, while the stored size below claims a single byte, so
    // the reader cannot fit the record into the space it set aside.
    for (int key = 0; key < 400; ++key)
    {
        curve.AddKey(Keyframe(static_cast<float>(key) * 0.01f, static_cast<float>(key)));
    }
    builder.AddStreamed(curve, "Speed");
    builder.AddConstant(3.0f, "Height");
    // Only the inner clip is replaced; the stop time and the loop flag from FillStoredClip stay.
    stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
    stored.m_MuscleClipSize = 1;
    ErrorLogCapture errors;
    AnimationClip* const clip = NewClip();
    Read<BinaryReadTransfer>(*clip, stored.Write());
    EXPECT_TRUE(errors.Messages().empty());
    ASSERT_NE(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetMuscleClip()->m_Clip->m_StreamedClip.curveCount, 1u);
    EXPECT_EQ(clip->GetMuscleClip()->m_Clip->m_ConstantClip.data[0], 3.0f);
}

TEST_F(AnimationClipTests, CompressingLogsNegativeKeyTimesOnce)
{
    AnimationClip* const clip = NewClip();
    clip->SetName("Walk");
    clip->m_Compressed = true;
    // The first curve has keys at -0.5 and 0, the second at -0.25 and 0.25. Both begin below zero,
    // yet the log may hold only one message for the whole clip.
    clip->m_RotationCurves.push_back(MakeRotationCurve(-0.5f));
    clip->m_RotationCurves.push_back(MakeRotationCurve(-0.25f));
    ErrorLogCapture log;
    const std::vector<uint8_t> bytes = WriteBinary(*clip);
    EXPECT_EQ(log.Count("Animation Clip Walk contains negative time keys. This may cause your animation to look wrong, "
                        "as negative time keys are not supported in compressed animation clips!"),
              1u);

    // The keys come back shifted to start at 0.
    AnimationClip* const read = NewClip();
    Read<BinaryReadTransfer>(*read, bytes);
    ASSERT_EQ(read->m_RotationCurves.size(), 2u);
    // Shifting the first curve by 0.5 moves its keys from -0.5 and 0 to 0 and 0.5, so the distance
    // between them is kept.
    EXPECT_EQ(read->m_RotationCurves[0].curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(read->m_RotationCurves[0].curve.GetKey(1).time, 0.5f);
}

TEST_F(AnimationClipTests, UsersHearOfChangesAndDeletionOnce)
{
    // The order matters: the definitions come first, then the handler, then the two registrations,
    // and InitializeMessageHandlers once they are in place. The end of the test takes these down
    // again in reverse.
    RegisterBuiltinMessageDefinitions(nullptr);
    CreateMessageHandler();
    // Static, because handlers that capture nothing can still reach it. It outlives the test body,
    // so it is cleared in case the test runs again in the same process.
    static std::vector<std::string> heard;
    heard.clear();
    RegisterMessageHandler(
        58, kOnDidModifyMotion, [](Object*, int32_t, const MessageArgument&) { heard.push_back("modify"); }, 0);
    RegisterMessageHandler(
        58, kOnDidDeleteMotion, [](Object*, int32_t, const MessageArgument&) { heard.push_back("delete"); }, 0);
    InitializeMessageHandlers();

    AnimationClip* const clip = NewClip();
    Object* const controller = Object::CreateByClassID(58, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    // The list belongs to the controller, whose class 58 has the handlers above. AddUser links it
    // with the clip's own list, and that link carries the messages.
    UserList users(controller, MemoryLabel::TempAlloc);
    clip->AddUser(users);
    clip->SetName("Walk");
    // Setting the same name again changes nothing and stays silent, so the three calls give two
    // messages: one for the first name and one from PostLoadSetup.
    clip->SetName("Walk");
    clip->PostLoadSetup(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"modify", "modify"}));

    clip->PrepareForDelete();
    EXPECT_EQ(heard.back(), "delete");
    // Both sides of the link are empty after the deletion message, so neither list still points at
    // the other.
    EXPECT_EQ(users.GetSize(), 0);
    EXPECT_EQ(clip->GetUserList().GetSize(), 0);

    CleanupMessageHandler();
    ReleaseMessageDefinitionList(nullptr);
}

// FireEvents is called on the class with a list, a window and a callback, so no clip object or
// registered class is needed.
TEST(AnimationClipEventTests, EventsFireInTheirWindowsAndOrder)
{
    AnimationEventList events(3);
    events[0].time = 0.0f;
    events[1].time = 0.5f;
    events[2].time = 1.0f;
    struct Case
    {
        const char* what;
        float from, to;
        bool reverse;
        std::vector<float> fired;
    };
    // Forward, an event fires if it lies after from and no later than to; backward, if it lies
    // before from and no earlier than to. A forward window that wraps runs to the end, then from
    // the start up to but not including to: from 0.7 to 0.5 fires 1.0 and 0.0 but not 0.5.
    const Case cases[] = {
        {"no time passed", 0.5f, 0.5f, false, {}},
        {"forward up to an event at the current time", 0.2f, 0.5f, false, {0.5f}},
        {"forward from an event", 0.5f, 1.0f, false, {1.0f}},
        {"forward wrapped", 0.7f, 0.5f, false, {1.0f, 0.0f}},
        {"forward wrapped onto an event", 0.7f, 0.0f, false, {1.0f}},
        {"backward down to an event", 0.9f, 0.5f, true, {0.5f}},
        {"backward from an event", 0.5f, 0.2f, true, {}},
        {"backward over two", 1.5f, 0.0f, true, {1.0f, 0.5f, 0.0f}},
        {"backward wrapped", 0.2f, 0.7f, true, {0.0f, 1.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<float> fired;
        // The callback is a plain function without captures, so the list it fills reaches it
        // through the context pointer. The times are recorded in firing order, so the comparison
        // checks the order too.
        AnimationClip::FireEvents(
            events, test.from, test.to, test.reverse,
            [](const AnimationEvent& event, void* context)
            { static_cast<std::vector<float>*>(context)->push_back(event.time); },
            &fired);
        EXPECT_EQ(fired, test.fired);
    }
}
