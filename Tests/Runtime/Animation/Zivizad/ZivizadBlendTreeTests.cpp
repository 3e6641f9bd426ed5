/*
 * Checks the weights that one-dimensional, directional, freeform and direct blending give their
 * children, and how a whole tree turns such weights into a list of clips with one blended
 * duration. The fixture keeps two kinds of memory: heap objects that TearDown destroys, and a blob
 * in which small helpers lay out nodes, arrays and clips. The weight tests run a compute function
 * on a single data record, while the evaluation test builds full trees and reuses one output and
 * one workspace. Parameters reach the code through the shared input, so SetParameters must run
 * before the call that reads them.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"

using namespace zivizad;

namespace
{
constexpr uint32_t kX = 1;
constexpr uint32_t kY = 2;
// No entry of m_Parameters carries this id, so looking it up finds nothing; the tests expect such
// a child to weigh 0.
constexpr uint32_t kMissing = 99;

void ExpectWeights(const std::vector<float>& weights, const std::vector<float>& expected, const char* what)
{
    // A fatal assertion leaves just this helper, which keeps the loop inside both vectors; the
    // calling test goes on with its next case.
    ASSERT_EQ(weights.size(), expected.size());
    for (size_t i = 0; i < weights.size(); ++i)
        EXPECT_NEAR(weights[i], expected[i], 1e-5f) << what << ", child " << i;
}

// Blend trees and parameters built in one blob; parameters x (1) and y (2) are floats.
class ZivizadBlendTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constant comes first because both the value array and the input are created from it.
        m_Parameters = CreateValueArrayConstant(kFloatValue, 2, m_Heap);
        // The last number, 0 for x and 1 for y, matches the float slot that SetParameters writes.
        m_Parameters->m_Values.Get()[0] = {kX, 0, kFloatValue, 0};
        m_Parameters->m_Values.Get()[1] = {kY, 0, kFloatValue, 1};
        m_Values = CreateValueArray(*m_Parameters, m_Heap);
        m_Input = CreateBlendTreeInput(m_Parameters, m_Heap);
        // The input refers to the fixture's own value array, so a later SetParameters is seen by
        // the next evaluation without rebuilding the input.
        m_Input->m_Values = m_Values;
    }

    void TearDown() override
    {
        // Runs in the reverse order of SetUp and with the same heap. Nodes and clips are not
        // released here, since they live in m_Blob.
        DestroyBlendTreeInput(m_Input, m_Heap);
        DestroyValueArray(m_Values, m_Heap);
        DestroyValueArrayConstant(m_Parameters, m_Heap);
    }

    void SetParameters(const float x, const float y)
    {
        m_Values->m_FloatValues.Get()[0] = x;
        m_Values->m_FloatValues.Get()[1] = y;
    }

    // Offset pointers cannot be copied: arrays are filled where they live.
    template <class T>
    T* Allocate(BlobArray<T>& array, const size_t count)
    {
        // An empty array still asks for room for one element, so its data pointer gets a real
        // address while m_Size stays 0.
        T* const data = static_cast<T*>(m_Blob.Allocate(sizeof(T) * (count == 0 ? 1 : count), 16));
        for (size_t i = 0; i < count; ++i)
            new (data + i) T();
        array.m_Size = static_cast<uint32_t>(count);
        array.m_Data.Set(data);
        return data;
    }

    // Copies element by element, which suits floats, ids and vectors. Elements that hold offset
    // pointers go through Allocate instead and are set in place.
    template <class T>
    void Fill(BlobArray<T>& array, const std::vector<T>& values)
    {
        T* const data = Allocate(array, values.size());
        for (size_t i = 0; i < values.size(); ++i)
            data[i] = values[i];
    }

    template <class T>
    T* New()
    {
        // The object is value-initialised and its destructor is not run, so T should own nothing
        // outside the blob.
        return new (m_Blob.Allocate(sizeof(T), 16)) T();
    }

    // A leaf has no children; its clip number indexes the table from Clips, and its duration
    // scales that clip's length. Clip 0 of 2 s with a duration of 1 counts as 2 s.
    BlendTreeNodeConstant* Leaf(const uint32_t clip, const float duration)
    {
        BlendTreeNodeConstant* const node = New<BlendTreeNodeConstant>();
        node->m_ClipID = clip;
        node->m_Duration = duration;
        return node;
    }

    // Thresholds and children are parallel: threshold i belongs to child i. The children are
    // positions in the list later given to Tree, so they can be named before that list exists.
    BlendTreeNodeConstant* Node1d(const uint32_t parameter, const std::vector<float>& thresholds,
                                  const std::vector<uint32_t>& children)
    {
        BlendTreeNodeConstant* const node = New<BlendTreeNodeConstant>();
        node->m_BlendType = 0;
        node->m_BlendEventID = parameter;
        Fill(node->m_ChildIndices, children);
        Blend1dDataConstant* const data = New<Blend1dDataConstant>();
        Fill(data->m_ChildThresholdArray, thresholds);
        node->m_Blend1dData.Set(data);
        return node;
    }

    BlendTreeNodeConstant* Direct(const std::vector<uint32_t>& parameters, const std::vector<uint32_t>& children,
                                  const bool normalised)
    {
        BlendTreeNodeConstant* const node = New<BlendTreeNodeConstant>();
        // Selects the direct kind, where child i takes its weight from parameter i instead of
        // sharing one parameter.
        node->m_BlendType = 4;
        Fill(node->m_ChildIndices, children);
        BlendDirectDataConstant* const data = New<BlendDirectDataConstant>();
        Fill(data->m_ChildBlendEventIDArray, parameters);
        data->m_NormalizedBlendValues = normalised;
        node->m_BlendDirectData.Set(data);
        return node;
    }

    // The position in the list is the node's index, and evaluation starts at entry 0, so the root
    // must come first.
    BlendTreeConstant& Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        BlendTreeConstant* const tree = New<BlendTreeConstant>();
        OffsetPtr<BlendTreeNodeConstant>* const pointers = Allocate(tree->m_NodeArray, nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            pointers[i].Set(nodes[i]);
        return *tree;
    }

    // Clip 0 lasts 2 s, clip 1 1 s.
    std::vector<ControllerClipEntry> Clips()
    {
        std::vector<ControllerClipEntry> clips(2, ControllerClipEntry{});
        for (int i = 0; i < 2; ++i)
        {
            ClipMuscleConstant* const clip = New<ClipMuscleConstant>();
            // A start other than 0 makes the length differ from the stop time: 3 - 1 gives 2 s and
            // 2 - 1 gives 1 s.
            clip->m_StartTime = 1.0f;
            clip->m_StopTime = i == 0 ? 3.0f : 2.0f;
            clips[static_cast<size_t>(i)].m_Clip = clip;
        }
        return clips;
    }

    memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
    memory::ChainedAllocator m_Blob{4096};
    ValueArrayConstant* m_Parameters = nullptr;
    ValueArray* m_Values = nullptr;
    BlendTreeInput* m_Input = nullptr;
};
} // namespace

// Between two thresholds the weight moves linearly: x = 2 lies halfway from 1 to 3, so those
// children get 0.5 each. Outside the range the nearest end takes the full weight. With thresholds
// 0, 0, 1 at x = 0 the first two both weigh 1, so the sum can exceed 1.
TEST_F(ZivizadBlendTreeTest, OneDimensionalHatsShareBetweenNeighboursAndEqualThresholdsBothWeighOne)
{
    const struct
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    } cases[] = {
        {{0, 1, 3}, -1.0f, {1, 0, 0}}, {{0, 1, 3}, 0.5f, {0.5f, 0.5f, 0}}, {{0, 1, 3}, 2.0f, {0, 0.5f, 0.5f}},
        {{0, 1, 3}, 5.0f, {0, 0, 1}},  {{0, 0, 1}, 0.0f, {1, 1, 0}},
    };
    for (const auto& row : cases)
    {
        Blend1dDataConstant& data = *New<Blend1dDataConstant>();
        Fill(data.m_ChildThresholdArray, row.thresholds);
        // Prefilling with -1 exposes a weight that the call leaves unwritten, because no expected
        // weight is negative.
        std::vector<float> weights(row.thresholds.size(), -1.0f);
        ComputeBlend1d(data, row.x, weights.data(), static_cast<uint32_t>(weights.size()));
        ExpectWeights(weights, row.expected, "1D");
    }
}

// The point is expressed in the two children around it. (-0.3, 0.1) gives 0.3 and 0.1, and the
// remaining 0.6 goes to the centre child. Without a centre the remainder is split: (0.2, 0.1)
// leaves 0.7, which adds 0.175 to each of the four. A sum above 1 is divided out, so (2, 1) gives
// 2/3 and 1/3.
TEST_F(ZivizadBlendTreeTest, SimpleDirectionalWeighsTheTwoNeighboursAndTheCentre)
{
    const std::vector<Vector2f> withCentre = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> axes = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> twoCentres = {{0, 0}, {1, 0}, {0, 0}};
    const struct
    {
        const std::vector<Vector2f>* children;
        Vector2f point;
        std::vector<float> expected;
    } cases[] = {
        {&withCentre, {0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
        {&withCentre, {2.0f, 1.0f}, {0, 2.0f / 3.0f, 1.0f / 3.0f, 0, 0}},
        {&withCentre, {-0.3f, 0.1f}, {0.6f, 0, 0.1f, 0.3f, 0}},
        {&withCentre, {0.0f, 0.0f}, {1, 0, 0, 0, 0}},
        {&axes, {0.2f, 0.1f}, {0.375f, 0.275f, 0.175f, 0.175f}},
        {&axes, {0.0f, 0.0f}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {&twoCentres, {0.5f, 0.5f}, {0, 0, 0}},
    };
    for (const auto& row : cases)
    {
        std::vector<float> weights(row.children->size(), -1.0f);
        ComputeBlend2dSimpleDirectional(row.children->data(), static_cast<uint32_t>(weights.size()), row.point.x,
                                        row.point.y, weights.data());
        ExpectWeights(weights, row.expected, "simple directional");
    }
}

// With normalisation on, 0.8 and 0.6 are divided by their sum 1.4. In the last case -0.5 becomes 0
// and 1.2 stays undivided, although normalisation is on; the raw values add up to 0.7.
TEST_F(ZivizadBlendTreeTest, DirectNodesClampNegativesAndNormaliseTotalsAboveOne)
{
    const struct
    {
        float a, b;
        bool normalised;
        std::vector<float> expected;
    } cases[] = {
        {0.8f, 0.6f, true, {0.8f / 1.4f, 0.6f / 1.4f}},
        {0.8f, 0.6f, false, {0.8f, 0.6f}},
        {-0.5f, 1.2f, true, {0.0f, 1.2f}},
    };
    for (const auto& row : cases)
    {
        SetParameters(row.a, row.b);
        BlendDirectDataConstant& data = *New<BlendDirectDataConstant>();
        // The third child names an unknown parameter and the fourth has none; both must come out
        // as 0 rather than keep the -1 they start with.
        Fill(data.m_ChildBlendEventIDArray, std::vector<uint32_t>{kX, kY, kMissing, kNoBlendEvent});
        data.m_NormalizedBlendValues = row.normalised;
        std::vector<float> weights(4, -1.0f);
        ComputeBlendDirect(data, *m_Input, weights.data(), 4);
        ExpectWeights(weights, {row.expected[0], row.expected[1], 0.0f, 0.0f}, "direct");
    }
}

TEST_F(ZivizadBlendTreeTest, FreeformCartesianWithNothingWeighingSharesEqually)
{
    Blend2dDataConstant& data = *New<Blend2dDataConstant>();
    Fill(data.m_ChildPositionArray, std::vector<Vector2f>{{0, 0}, {1, 0}});
    // Four entries cover the ordered pairs of two children. All point along +x, so a point far to
    // the right closes the second child's band as well: at x = 5 the values 1 - 5 and 1 - 4 are
    // both negative and the sum is 0.
    Fill(data.m_ChildPairVectorArray, std::vector<Vector2f>(4, Vector2f{1, 0}));
    Fill(data.m_ChildPairAvgMagInvArray, std::vector<float>(4, 1.0f));
    MotionNeighborList* const neighbours = Allocate(data.m_ChildNeighborListArray, 2);
    Fill(neighbours[0].m_NeighborArray, std::vector<uint32_t>{1});
    Fill(neighbours[1].m_NeighborArray, std::vector<uint32_t>{0});
    std::vector<float> weights(2, -1.0f);
    ComputeBlend2dFreeformCartesian(data, 2, 0.25f, 0.0f, weights.data());
    ExpectWeights(weights, {0.75f / 1.75f, 1.0f / 1.75f}, "cartesian near the first");
    ComputeBlend2dFreeformCartesian(data, 2, 5.0f, 0.0f, weights.data());
    ExpectWeights(weights, {0.5f, 0.5f}, "cartesian, zero sum");
}

TEST_F(ZivizadBlendTreeTest, EvaluationListsWeightedLeavesWithTheBlendedDuration)
{
    const std::vector<ControllerClipEntry> clips = Clips();
    // 0: 1D over x into node 1 and leaf 2; 1: 1D over a missing parameter into leaves 3, 4.
    BlendTreeConstant& tree = Tree(
        {Node1d(kX, {0, 1}, {1, 2}), Node1d(kMissing, {0, 1}, {3, 4}), Leaf(0, 1.0f), Leaf(1, 2.0f), Leaf(0, 0.0f)});
    ASSERT_EQ(CountBlendTreeLeaves(tree), 3u);
    // Room for three leaves and five nodes fits the first tree, and also the smaller second one,
    // which reuses both objects.
    BlendTreeOutput* const output = CreateBlendTreeOutput(3, m_Heap);
    BlendTreeWorkspace* const workspace = CreateBlendTreeWorkspace(5, m_Heap);
    // Node 1 gets 0.25 and leaf 2 gets 0.75. Node 1 passes nothing on, so leaf 2 becomes the first
    // and sole entry of the list.
    SetParameters(0.75f, 0.0f);
    EvaluateBlendTree(tree, *m_Input, *output, *workspace, clips.data(), 2);
    const BlendTreeLeafInfo& leaf = output->m_Leaves[0];
    EXPECT_EQ(leaf.m_ClipIndex, 0);
    EXPECT_NEAR(leaf.m_Weight, 0.75f, 1e-6f);
    EXPECT_EQ(leaf.m_LeafNumber, 0);
    EXPECT_EQ(output->m_Leaves[1].m_ClipIndex, -1) << "the missing parameter's children weigh 0";
    EXPECT_NEAR(output->m_Duration, 2.0f, 1e-5f) << "2 s x 1 x 0.75, over 0.75";

    // Direct 0.25 + 0.25 into leaves of 2 s x 1 and 1 s x 2: a sum of 0.5 doubles the duration.
    BlendTreeConstant& direct = Tree({Direct({kX, kY}, {1, 2}, false), Leaf(0, 1.0f), Leaf(1, 2.0f)});
    // The weighted lengths are 2 x 0.25 + 2 x 0.25 = 1 s, and dividing by the weight sum 0.5 gives
    // 2 s.
    SetParameters(0.25f, 0.25f);
    EvaluateBlendTree(direct, *m_Input, *output, *workspace, clips.data(), 2);
    EXPECT_NEAR(output->m_Duration, 2.0f, 1e-5f);
    EXPECT_EQ(output->m_Leaves[1].m_ClipIndex, 1);
    EXPECT_NEAR(output->m_Leaves[1].m_Rate, 0.5f, 1e-6f);
    EXPECT_EQ(output->m_Leaves[1].m_LeafNumber, 1);

    // The list from the previous evaluation must be ended at entry 0, and the duration falls back
    // to 1 instead of dividing by a zero sum.
    SetParameters(0.0f, 0.0f);
    EvaluateBlendTree(direct, *m_Input, *output, *workspace, clips.data(), 2);
    EXPECT_EQ(output->m_Leaves[0].m_ClipIndex, -1);
    EXPECT_EQ(output->m_Duration, 1.0f) << "nothing weighs";
    DestroyBlendTreeWorkspace(workspace, m_Heap);
    DestroyBlendTreeOutput(output, m_Heap);
}

TEST_F(ZivizadBlendTreeTest, FreeformDirectionalBandsFollowTheAngleAndShareWhenNothingWeighs)
{
    // Children on the x and y axes; each pair's vector is its angle difference.
    constexpr float kQuarter = 1.5707964f;
    Blend2dDataConstant& data = *New<Blend2dDataConstant>();
    Fill(data.m_ChildPositionArray, std::vector<Vector2f>{{1, 0}, {0, 1}});
    Fill(data.m_ChildMagnitudeArray, std::vector<float>{1, 1});
    // Entry i * 2 + j belongs to the pair of child i and child j, so the two mixed pairs have
    // opposite signs and the diagonal stays zero.
    Fill(data.m_ChildPairVectorArray, std::vector<Vector2f>{{0, 0}, {-kQuarter, 0}, {kQuarter, 0}, {0, 0}});
    Fill(data.m_ChildPairAvgMagInvArray, std::vector<float>(4, 1.0f));
    MotionNeighborList* const neighbours = Allocate(data.m_ChildNeighborListArray, 2);
    Fill(neighbours[0].m_NeighborArray, std::vector<uint32_t>{1});
    Fill(neighbours[1].m_NeighborArray, std::vector<uint32_t>{0});
    const struct
    {
        Vector2f point;
        std::vector<float> expected;
    } cases[] = {
        {{1, 0}, {1, 0}},
        {{0, 1}, {0, 1}},
        {{0.70710678f, 0.70710678f}, {0.5f, 0.5f}},
        {{0, 0}, {0.5f, 0.5f}}, // every band closes: shared equally
    };
    // One entry per child, handed to the call as working space and reused for the next case.
    Vector2f polar[2];
    for (const auto& row : cases)
    {
        std::vector<float> weights(2, -1.0f);
        ComputeBlend2dFreeformDirectional(data, 2, row.point.x, row.point.y, polar, weights.data());
        ExpectWeights(weights, row.expected, "freeform directional");
    }
}
