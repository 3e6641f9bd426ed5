/*
 * Exercises the managed value types of the engine image against the native code behind their
 * internal calls: gradients, quaternions, curves, culling groups and rectangle offsets. The
 * fixture prepares the runtime, the image and the internal calls, while the gradient evaluation
 * goldens need none of that and use native gradients directly. Several managed objects hold a
 * pointer to a native record, and the tests follow it from creation through use to Cleanup, after
 * which access raises a managed exception. Refusals that log rather than raise are read through a
 * log capture. The culling tests share static state, so each use sets it up and clears it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Rendering/CullingGroup.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ValueBindings.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"
#include "Support/NativeAllocationCounter.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::CullingGroupEvent;
using DerozEngine::GradientAlphaKey;
using DerozEngine::GradientColorKey;
using DerozEngine::Keyframe;
using DerozEngine::Quaternion;
using DerozEngine::StateChangedCallback;
using DerozEngine::Vector3;
using ManagedGradient = DerozEngine::Gradient;
using ManagedCullingGroup = DerozEngine::CullingGroup;
using ManagedCurve = DerozEngine::AnimationCurve;

// The real engine API image with every internal call registered.
class ValueBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
    }

    // Builds a managed array of value type elements, taking the element class from
    // g_ManagedValueClass<T>. An empty vector gives an array of length zero, not a null one.
    template <class T>
    static System::ArrayOf<T>* NewValueArray(const std::vector<T>& values)
    {
        auto* const array = System::ArrayOf<T>::From(System::Array::New(g_ManagedValueClass<T>, values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*array)[static_cast<intptr_t>(i)] = values[i];
        return array;
    }
};

// Has no alpha, because a gradient keeps alpha in keys of its own with their own times.
struct ColorKeySpec
{
    float r, g, b, time;
};
struct AlphaKeySpec
{
    float alpha, time;
};

::Gradient MakeGradient(const std::vector<ColorKeySpec>& colors, const std::vector<AlphaKeySpec>& alphas)
{
    ::Gradient gradient;
    // The keys are passed on in the order given, without sorting, so cases with equal times depend
    // on the order in which they are listed.
    std::vector<::Gradient::ColorKey> colorKeys;
    for (const ColorKeySpec& key : colors)
        colorKeys.push_back(::Gradient::ColorKey{ColorRGBAf(key.r, key.g, key.b, 1.0f), key.time});
    std::vector<::Gradient::AlphaKey> alphaKeys;
    for (const AlphaKeySpec& key : alphas)
        alphaKeys.push_back(::Gradient::AlphaKey{key.alpha, key.time});
    gradient.SetColorKeys(colorKeys.data(), static_cast<int>(colorKeys.size()));
    gradient.SetAlphaKeys(alphaKeys.data(), static_cast<int>(alphaKeys.size()));
    return gradient;
}

// Pins the exact bytes of the evaluation, including times outside the keys and NaN, which reads as
// the first key. Halfway from 255 to 0 gives 127, since 255 + floor(-127.5) is 127, and halfway
// from 0 to 255 gives floor(127.5), also 127. Rounding to nearest would break these values.
TEST(GradientEvaluationTests, FixedPointGoldens)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const ::Gradient redToBlue = MakeGradient({{1, 0, 0, 0}, {0, 0, 1, 1}}, {{1, 0}, {0, 1}});
    // Two keys at 0.5: the segment search stops at the first of them.
    const ::Gradient equalTimesInside =
        MakeGradient({{0, 0, 0, 0}, {1, 1, 1, 0.5f}, {0, 1, 0, 0.5f}}, {{1, 0}, {1, 1}});
    // Time 0 gives the first key, red. Inside the range the segment starts at the second key,
    // green, so 0.5 expects 0, 127, 127, halfway from green to blue.
    const ::Gradient equalTimesAtStart = MakeGradient({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}}, {{1, 0}, {1, 1}});
    // Alpha keys on their own times, inside the colour range.
    const ::Gradient alphaRamp = MakeGradient({{1, 1, 1, 0}, {1, 1, 1, 1}}, {{1, 0.25f}, {0, 0.75f}});
    // Colour and alpha keys lie at different times, so each needs its own segment search. At 0.6
    // the colour is between its keys at 0 and 0.75, while the alpha is already between 0.3 and 1.
    const ::Gradient mixed =
        MakeGradient({{0.2f, 0.4f, 0.6f, 0}, {1, 0.5f, 0, 0.75f}, {0, 1, 1, 1}}, {{0, 0}, {1, 0.3f}, {0.5f, 1}});
    struct Case
    {
        const ::Gradient* gradient;
        float time;
        ColorRGBA32 expected;
    };
    // The alpha ramp at 0.625 expects 64. An exact fraction of 192/256 would give 255 +
    // floor(-191.25), which is 63, while 191/256 gives 64. The rounding of the fraction is
    // therefore part of what these values fix, not just the blend.
    const Case cases[] = {
        {&redToBlue, 0.0f, {255, 0, 0, 255}},
        {&redToBlue, -0.5f, {255, 0, 0, 255}},
        {&redToBlue, kNaN, {255, 0, 0, 255}},
        {&redToBlue, 0.25f, {191, 0, 63, 191}},
        {&redToBlue, 0.5f, {127, 0, 127, 127}},
        {&redToBlue, 1.0f, {0, 0, 255, 0}},
        {&redToBlue, 1.5f, {0, 0, 255, 0}},
        {&equalTimesInside, 0.25f, {127, 127, 127, 255}},
        {&equalTimesInside, 0.5f, {255, 255, 255, 255}},
        {&equalTimesInside, 0.75f, {255, 255, 255, 255}},
        {&equalTimesAtStart, 0.0f, {255, 0, 0, 255}},
        {&equalTimesAtStart, 0.5f, {0, 127, 127, 255}},
        {&alphaRamp, 0.0f, {255, 255, 255, 255}},
        {&alphaRamp, 0.5f, {255, 255, 255, 127}},
        {&alphaRamp, 0.625f, {255, 255, 255, 64}},
        {&alphaRamp, 1.0f, {255, 255, 255, 0}},
        {&mixed, 0.1f, {78, 105, 132, 84}},
        {&mixed, 0.3f, {132, 112, 92, 255}},
        {&mixed, 0.6f, {213, 122, 31, 200}},
        {&mixed, 0.9f, {102, 203, 152, 146}},
    };
    for (const Case& c : cases)
    {
        // The packed comparison covers the four channels at once. The message prints them one by
        // one, since a packed number is hard to read.
        const ColorRGBA32 color = EvaluateGradientFixedPoint(*c.gradient, c.time);
        EXPECT_EQ(color.GetUInt32(), c.expected.GetUInt32())
            << "time " << c.time << ": " << int(color.r) << " " << int(color.g) << " " << int(color.b) << " "
            << int(color.a);
    }
}

TEST(GradientEvaluationTests, TwoChannelFormEqualsThePerChannelReferenceForEveryBytePairAndFraction)
{
    // Each byte as from + floor((to - from) * f / 256); the low lane runs a
    // to b and the high lane b to a, with junk in the bytes between them.
    const auto reference = [](const int from, const int to, const int fraction)
    { return static_cast<uint32_t>(from + (((to - from) * fraction) >> 8)); };
    // Mismatches are counted and checked once at the end, because the loops run 256 * 256 * 257
    // times, almost 17 million rounds, and an assertion in each would be slow and could flood the
    // output.
    int mismatches = 0;
    for (uint32_t a = 0; a < 256; ++a)
    {
        for (uint32_t b = 0; b < 256; ++b)
        {
            // Byte 0 holds a and byte 2 holds b, with junk in bytes 1 and 3. The expected value
            // has zeros in those two bytes, so a junk bit that leaks into a lane or into the
            // result shows as a mismatch.
            const uint32_t from = a | 0x0000AB00u | (b << 16) | 0xCD000000u;
            const uint32_t to = b | 0x00003400u | (a << 16) | 0x12000000u;
            // The range includes 256, where the result must be exactly the target. With a = 255, b
            // = 0 and f = 128 both lanes expect 127, which is 0x007F007F.
            for (uint32_t f = 0; f <= 256; ++f)
            {
                const uint32_t expected = reference(int(a), int(b), int(f)) | (reference(int(b), int(a), int(f)) << 16);
                mismatches += LerpTwoChannels(from, to, f) != expected ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ValueBindingsTest, GradientEvaluationAllocatesNothing)
{
    // Without the hooks a count would say nothing about allocations, so the test is skipped rather
    // than passed.
    if (!NativeAllocationCounter::Install())
        GTEST_SKIP() << "no allocation hooks in this build";
    ManagedGradient* const gradient = ManagedGradient::New();
    gradient->Evaluate(0.5f); // resolves the extern once
    Color color{};
    // The call above has already paid the one-time cost of resolving the extern, so the 101
    // evaluations in here must not allocate at all.
    const int allocations = NativeAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i <= 100; ++i)
                color = gradient->Evaluate(float(i) / 100.0f);
        });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(color.a, 1.0f);
}

// Follows one managed gradient from its default white through valid keys, refused keys and
// Cleanup. Refused keys are reported in the log, while a missing native record raises an
// exception.
TEST_F(ValueBindingsTest, ManagedGradientKeysAndTheirRefusals)
{
    ManagedGradient* const gradient = ManagedGradient::New();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    const Color white = gradient->Evaluate(0.3f);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.a, 1.0f);

    // Colour and alpha keys are set by separate calls, and each setter replaces its own list.
    gradient->set_colorKeys(NewValueArray<GradientColorKey>(
        {GradientColorKey::New(Color{1, 0, 0, 1}, 0.0f), GradientColorKey::New(Color{0, 0, 1, 1}, 1.0f)}));
    gradient->set_alphaKeys(
        NewValueArray<GradientAlphaKey>({GradientAlphaKey::New(1, 0), GradientAlphaKey::New(0, 1)}));
    // Exact float equality is intended: the result is a byte divided by 255, and the byte halfway
    // between 255 and 0 is 127 in either direction.
    const Color half = gradient->Evaluate(0.5f);
    EXPECT_EQ(half.r, 127.0f / 255.0f);
    EXPECT_EQ(half.b, 127.0f / 255.0f);
    EXPECT_EQ(half.a, 127.0f / 255.0f);

    // Refused arrays log and leave the keys as they were.
    std::vector<GradientColorKey> nine;
    // The times run from 0 to 1 in steps of an eighth, so the count of nine is what gets the array
    // refused, not a time out of range.
    for (int i = 0; i < 9; ++i)
        nine.push_back(GradientColorKey::New(Color{0, 1, 0, 1}, float(i) / 8.0f));
    {
        LogCapture log;
        gradient->set_colorKeys(NewValueArray(nine));
        gradient->set_colorKeys(nullptr);
        gradient->set_alphaKeys(nullptr);
        gradient->set_alphaKeys(NewValueArray(std::vector<GradientAlphaKey>(10, GradientAlphaKey::New(1, 0))));
        const std::string text = log.Text();
        EXPECT_NE(text.find("Max number of color keys is 8 (given 9)"), std::string::npos) << text;
        EXPECT_NE(text.find("SetKeys: Invalid input ColorKey array"), std::string::npos) << text;
        EXPECT_NE(text.find("SetKeys: Invalid input AlphaKey array"), std::string::npos) << text;
        EXPECT_NE(text.find("Max number of alpha keys is 8 (given 10)"), std::string::npos) << text;
    }
    // The nine refused keys were green, so a green value above 0 here would mean that some of them
    // had been taken.
    const Color same = gradient->Evaluate(0.5f);
    EXPECT_EQ(same.r, half.r);
    EXPECT_EQ(same.g, 0.0f);
    EXPECT_EQ(same.a, half.a);

    // Cleanup frees the record and clears the pointer: a second one is
    // harmless, evaluation raises the record check, refused keys still log.
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Cleanup();
    // RaisedManagedException hands back the exception that the callable raised, or null if it
    // raised none. The tests below rely on both results.
    System::Exception* const raised = RaisedManagedException([&] { gradient->Evaluate(0.5f); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "GetRef");
    LogCapture log;
    // No exception is expected even though the record is gone: a null array is refused with a log
    // line before the missing record can matter.
    EXPECT_EQ(RaisedManagedException([&] { gradient->set_colorKeys(nullptr); }), nullptr);
    EXPECT_NE(log.Text().find("SetKeys: Invalid input ColorKey array"), std::string::npos);
}

// Quaternion results are compared within 1e-6 where square roots or trigonometry take part, and
// exactly where just signs change.
TEST_F(ValueBindingsTest, RotationsThroughTheirInternalCalls)
{
    const auto expectNear = [](const Quaternion q, const float x, const float y, const float z, const float w)
    {
        EXPECT_NEAR(q.x, x, 1e-6f);
        EXPECT_NEAR(q.y, y, 1e-6f);
        EXPECT_NEAR(q.z, z, 1e-6f);
        EXPECT_NEAR(q.w, w, 1e-6f);
    };
    // A zero axis gives the identity whatever the angle; the axis need not be unit.
    for (const float angle : {0.0f, 90.0f, -725.0f})
        expectNear(Quaternion::AngleAxis(angle, Vector3(0.0f, 0.0f, 0.0f)), 0, 0, 0, 1);
    // The axis has length 2 and must be normalised first. Half of 90 degrees is 45, whose sine
    // goes to y and cosine to w, both sqrt(0.5).
    expectNear(Quaternion::AngleAxis(90.0f, Vector3(0.0f, 2.0f, 0.0f)), 0, std::sqrt(0.5f), 0, std::sqrt(0.5f));

    // Inverse is the conjugate, not normalised.
    const Quaternion inverse = Quaternion::Inverse(Quaternion(1.0f, 2.0f, 3.0f, 4.0f));
    // The input has a squared length of 30. An inverse that divided by it would give -1/30 for x,
    // while the conjugate keeps the size and gives -1.
    EXPECT_EQ(inverse.x, -1.0f);
    EXPECT_EQ(inverse.y, -2.0f);
    EXPECT_EQ(inverse.z, -3.0f);
    EXPECT_EQ(inverse.w, 4.0f);

    // Lerp takes the short way (b negated on a negative dot) and clamps t.
    const Quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternion negated(0.0f, 0.0f, 0.0f, -1.0f);
    // The dot product is -1, so the second quaternion is negated and both ends are the identity.
    // Without the negation the halfway sum would be zero, which has no direction to normalise.
    expectNear(Quaternion::Lerp(identity, negated, 0.5f), 0, 0, 0, 1);
    const Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3(1.0f, 0.0f, 0.0f));
    // A t of 2 counts as 1 and gives the end rotation itself. Below, Slerp treats -1 as 0 and
    // gives the start.
    const Quaternion past = Quaternion::Lerp(identity, quarter, 2.0f);
    expectNear(past, quarter.x, quarter.y, quarter.z, quarter.w);
    const Quaternion before = Quaternion::Slerp(identity, quarter, -1.0f);
    expectNear(before, 0, 0, 0, 1);

    // Euler angles: Z applies first, then X, then Y; a near-zero quaternion
    // reads as the identity.
    const Vector3 angles =
        Quaternion::Internal_ToEulerRad(Quaternion::Internal_FromEulerRad(Vector3(0.1f, 0.2f, 0.3f)));
    // The round trip is in radians. It gives back the same three numbers because the angles are
    // small; larger ones could return as another set that describes the same rotation.
    EXPECT_NEAR(angles.x, 0.1f, 1e-5f);
    EXPECT_NEAR(angles.y, 0.2f, 1e-5f);
    EXPECT_NEAR(angles.z, 0.3f, 1e-5f);
    // With a length of 1e-7 this is no usable rotation, and the conversion must still give finite
    // angles near zero.
    const Vector3 none = Quaternion::Internal_ToEulerRad(Quaternion(1e-7f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(none.x, 0.0f, 1e-4f);
    EXPECT_NEAR(none.y, 0.0f, 1e-4f);
    EXPECT_NEAR(none.z, 0.0f, 1e-4f);
}

TEST_F(ValueBindingsTest, CurveKeysLoseNonFiniteKeysAndAreSortedByTime)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // One key has NaN as its value and another as its time, so both kinds of bad key are covered.
    // The two good keys are given in the wrong order, 1 before 0.5.
    ManagedCurve* const curve = ManagedCurve::New(NewValueArray<Keyframe>(
        {Keyframe(1.0f, 2.0f), Keyframe(0.0f, kNaN), Keyframe(0.5f, 1.0f), Keyframe(kNaN, 5.0f)}));
    ASSERT_NE(curve->m_Ptr, nullptr);
    // Left: keys at 0.5 (1) and 1 (2); clamped outside them.
    EXPECT_EQ(curve->Evaluate(0.0f), 1.0f);
    // Evaluating exactly at a key gives its value. Past the last key, at 3, the curve holds the
    // value 2 of the key at time 1.
    EXPECT_EQ(curve->Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve->Evaluate(3.0f), 2.0f);

    curve->Cleanup();
    EXPECT_EQ(curve->m_Ptr, nullptr);
    // The same record check as for gradients: after Cleanup, evaluation raises instead of reading
    // through the null pointer.
    System::Exception* const raised = RaisedManagedException([&] { curve->Evaluate(0.0f); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "GetRef");
}

// Static because the handler is a plain function that gets no pointer to the test. The values
// outlive a test, so a test that uses them has to reset them first.
struct CullingEvents
{
    static inline std::vector<std::string> log;
    static inline ManagedCullingGroup* clearOnFirst = nullptr;
};

// Serves as the invoker of a managed method: args[0] points at the event, which is copied out
// before use. The event {3, 0, 1} is logged as "3:0>1", meaning sphere 3 went from state 0 to
// state 1.
System::Object* RecordCullingEvent(const ManagedMethod*, void*, void** args)
{
    const CullingGroupEvent sphere = *static_cast<const CullingGroupEvent*>(args[0]);
    CullingEvents::log.push_back(std::to_string(sphere.m_Index) + ":" + std::to_string(sphere.m_PrevState) + ">" +
                                 std::to_string(sphere.m_ThisState));
    // Comes after the logging, so the event that clears the slot is itself recorded.
    if (CullingEvents::clearOnFirst != nullptr)
        CullingEvents::clearOnFirst->m_OnStateChanged = nullptr;
    return nullptr;
}

TEST_F(ValueBindingsTest, CullingGroupEventsReachTheHandlerInOrder)
{
    // Static storage keeps the method at a valid address for the delegate that is created from it,
    // even after the test body ends.
    static ManagedMethod record;
    record.name = "Record";
    record.flags = kMethodAttributePublic | kMethodAttributeStatic;
    record.invoker = &RecordCullingEvent;
    CullingEvents::log.clear();
    CullingEvents::clearOnFirst = nullptr;

    const CullingGroupEvent events[] = {{3, 0, 1}, {7, 1, 0}};
    // The events are passed as a raw address with a count, so the array must stay alive during
    // each SendEvents call.
    const intptr_t address = reinterpret_cast<intptr_t>(events);
    ManagedCullingGroup* const group = ManagedNew<ManagedCullingGroup>();
    ManagedCullingGroup::SendEvents(group, address, 2); // no handler: nothing
    group->m_OnStateChanged =
        static_cast<StateChangedCallback*>(System::Delegate::Create(StateChangedCallback::s_Class, nullptr, &record));
    // A count of zero must not reach the handler even though one is now set and the address is
    // valid.
    ManagedCullingGroup::SendEvents(group, address, 0);
    ManagedCullingGroup::SendEvents(group, address, 2);
    EXPECT_EQ(CullingEvents::log, (std::vector<std::string>{"3:0>1", "7:1>0"}));

    // A handler that clears the slot: the next event raises.
    CullingEvents::clearOnFirst = group;
    // The slot is read again for each event: the first call clears it, so the second event finds
    // no handler and raises. This differs from a group that has no handler from the start, where
    // sending does nothing.
    EXPECT_NE(RaisedManagedException([&] { ManagedCullingGroup::SendEvents(group, address, 2); }), nullptr);
    // Two entries come from the full run above and one from the event that cleared the slot.
    EXPECT_EQ(CullingEvents::log.size(), 3u);
    EXPECT_NE(RaisedManagedException([&] { ManagedCullingGroup::SendEvents(nullptr, address, 1); }), nullptr);
    // Clears the static pointer so that a later use of the handler does not touch this group.
    CullingEvents::clearOnFirst = nullptr;
}

TEST_F(ValueBindingsTest, OnlyAnUndisposedCullingGroupReportsFromItsFinalizer)
{
    // The manager must exist before the native groups are created and is destroyed after both have
    // been let go.
    CreateCullingGroupManager();
    ManagedCullingGroup* const disposed = ManagedNew<ManagedCullingGroup>();
    // The native group is attached by hand, since ManagedNew is given no pointer to store.
    disposed->m_Ptr = CreateCullingGroup(0);
    disposed->Dispose();
    EXPECT_EQ(disposed->m_Ptr, nullptr);
    ManagedCullingGroup* const forgotten = ManagedNew<ManagedCullingGroup>();
    forgotten->m_Ptr = CreateCullingGroup(0);

    LogCapture log;
    // The finalizers are called directly, so the result does not depend on when a collection runs.
    // Dispose has already cleared the pointer of this group, and its finalizer stays silent.
    disposed->Finalize();
    EXPECT_EQ(log.Text(), "");
    forgotten->Finalize();
    EXPECT_NE(log.Text().find("Culling group was not disposed. You have to call Dispose explicitly from the main "
                              "thread. This will likely result in a crash."),
              std::string::npos);
    // The warning does not stop the finalizer from clearing the pointer.
    EXPECT_EQ(forgotten->m_Ptr, nullptr);
    DestroyCullingGroupManager();
}
} // namespace

namespace
{
TEST_F(ValueBindingsTest, RectOffsetRecordsShrinkRectanglesAndCleanupClearsThePointer)
{
    using SetEdge = void (*)(DerozEngine::RectOffset*, int32_t);
    const auto call = [](const char* name) { return const_cast<void*>(ManagedResolveInternalCall(name)); };
    // The order is left, right, top, bottom. Four different values make a getter that reads the
    // wrong edge visible.
    DerozEngine::RectOffset* const offset = DerozEngine::RectOffset::New(2, 3, 4, 5);
    ASSERT_NE(offset->GetNativePointer(), nullptr);
    // The managed getters each read their own edge of the record.
    EXPECT_EQ(offset->get_left(), 2);
    EXPECT_EQ(offset->get_right(), 3);
    EXPECT_EQ(offset->get_top(), 4);
    EXPECT_EQ(offset->get_bottom(), 5);
    // Horizontal is left plus right, 2 + 3, and vertical is top plus bottom, 4 + 5.
    EXPECT_EQ(offset->get_horizontal(), 5);
    EXPECT_EQ(offset->get_vertical(), 9);
    const DerozEngine::RectOffsetEdges edges = offset->GetEdges();
    EXPECT_EQ(edges.left, 2);
    EXPECT_EQ(edges.right, 3);
    EXPECT_EQ(edges.top, 4);
    EXPECT_EQ(edges.bottom, 5);
    // Negative edges are kept as they are, not clamped, so vertical becomes 4 - 1 = 3.
    offset->set_bottom(-1);
    EXPECT_EQ(offset->get_bottom(), -1);
    EXPECT_EQ(offset->get_vertical(), 3);
    // Restored because the rectangle expected below is worked out with a bottom edge of 5.
    offset->set_bottom(5);
    const Rectf source(0.0f, 0.0f, 10.0f, 10.0f);
    Rectf shrunk{};
    // The call takes both rectangles by pointer and writes its result to the last one. The origin
    // moves by left and top to (2, 4), the width shrinks to 10 - 5 = 5 and the height to 10 - 9 =
    // 1.
    reinterpret_cast<void (*)(DerozEngine::RectOffset*, const Rectf*, Rectf*)>(
        call("DerozEngine.RectOffset::INTERNAL_CALL_Remove"))(offset, &source, &shrunk);
    EXPECT_EQ(shrunk.x, 2.0f);
    EXPECT_EQ(shrunk.y, 4.0f);
    EXPECT_EQ(shrunk.width, 5.0f);
    EXPECT_EQ(shrunk.height, 1.0f);

    // A new record is zeroed; after Cleanup every edge raises the record check.
    DerozEngine::RectOffset* const empty = DerozEngine::RectOffset::New();
    EXPECT_EQ(empty->get_left(), 0);
    EXPECT_EQ(empty->get_horizontal(), 0);
    reinterpret_cast<void (*)(DerozEngine::RectOffset*)>(call("DerozEngine.RectOffset::Cleanup"))(empty);
    EXPECT_EQ(empty->GetNativePointer(), nullptr);
    System::Exception* const raised = RaisedManagedException([&] { empty->get_left(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "GetRef");
    // Reading the four edges at once and writing a single one go through the same kind of check,
    // so neither may pass quietly on a cleared record.
    EXPECT_NE(RaisedManagedException([&] { empty->GetEdges(); }), nullptr);
    EXPECT_NE(
        RaisedManagedException([&] { reinterpret_cast<SetEdge>(call("DerozEngine.RectOffset::set_top"))(empty, 1); }),
        nullptr);
}
} // namespace
