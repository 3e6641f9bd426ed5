/*
 * Turns a blend tree and the current parameter values into a list of weighted clips and one
 * blended duration. EvaluateBlendTree walks the flat node array once, starting with weight 1 at
 * node 0. Each inner node computes its child weights with the formula of its blend type and passes
 * them on multiplied by its own weight, and leaves with weight fill the output. Children must
 * therefore have higher indices than their parents. The workspace is scratch memory shared by all
 * nodes of a pass, and the input needs its m_Values set after creation before any parameter can be
 * found.
 */
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
namespace
{
constexpr float kInversePi = 0.31830987f;

template <class T>
T* NewArray(memory::Allocator& allocator, const uint32_t count)
{
    return static_cast<T*>(memory::AllocateZeroedArray(allocator, count, sizeof(T), alignof(T)));
}

// Lets the destroy functions take null records and null arrays.
void FreeIf(void* const memory, memory::Allocator& allocator)
{
    if (memory != nullptr)
        allocator.Free(memory);
}

bool AtOrigin(const Vector2f& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

float Length(const Vector2f& a)
{
    return std::sqrt(Dot(a, a));
}

// The float parameter of an identifier.
bool FindParameter(const BlendTreeInput& input, const uint32_t id, float& value)
{
    // Each failed lookup returns before value is written, so the caller's initial value survives.
    // ComputeBlendDirect depends on this for its default of 0.
    if (input.m_Values == nullptr)
        return false;
    const int32_t index = FindValueIndex(input.m_Constant, id);
    if (index < 0)
        return false;
    // m_Index is a position within the float section, not among all values, so the type has to be
    // checked before it is used there.
    const ValueConstant& parameter = input.m_Constant->m_Values.Get()[index];
    if (parameter.m_Type != kFloatValue || parameter.m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues.Get()[parameter.m_Index];
    return true;
}
} // namespace

BlendTreeInput* CreateBlendTreeInput(const ValueArrayConstant* const constant, memory::Allocator& allocator)
{
    BlendTreeInput* const input = memory::NewRecord<BlendTreeInput>(allocator, alignof(BlendTreeInput));
    input->m_Constant = constant;
    // Until the caller attaches values, every parameter lookup fails and blended children get no
    // weight.
    input->m_Values = nullptr;
    return input;
}

void DestroyBlendTreeInput(BlendTreeInput* const input, memory::Allocator& allocator)
{
    // Only the record is released; the constant and the values it points to are left alone.
    FreeIf(input, allocator);
}

BlendTreeOutput* CreateBlendTreeOutput(const uint32_t leafCount, memory::Allocator& allocator)
{
    BlendTreeOutput* const output = memory::NewRecord<BlendTreeOutput>(allocator, alignof(BlendTreeOutput));
    // leafCount caps how many weighted leaves one evaluation can report; CountBlendTreeLeaves
    // gives a count that fits them all.
    output->m_Leaves = NewArray<BlendTreeLeafInfo>(allocator, leafCount);
    output->m_LeafCount = leafCount;
    output->m_Duration = 0.0f;
    for (uint32_t i = 0; i < leafCount; ++i)
        output->m_Leaves[i] = BlendTreeLeafInfo{0.0f, 0, 1.0f, 0, 0.0f, 0};
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* const output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeIf(output->m_Leaves, allocator);
    allocator.Free(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(const uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* const workspace = memory::NewRecord<BlendTreeWorkspace>(allocator, alignof(BlendTreeWorkspace));
    workspace->m_NodeCount = nodeCount;
    // m_NodeWeights lives through a whole pass, while m_ChildWeights is refilled for each inner
    // node. m_Polar is used by the freeform directional blend alone.
    workspace->m_NodeWeights = NewArray<float>(allocator, nodeCount);
    workspace->m_ChildWeights = NewArray<float>(allocator, nodeCount);
    workspace->m_Indices = NewArray<int32_t>(allocator, nodeCount);
    workspace->m_Polar = NewArray<Vector2f>(allocator, nodeCount);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* const workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    FreeIf(workspace->m_Polar, allocator);
    FreeIf(workspace->m_Indices, allocator);
    FreeIf(workspace->m_ChildWeights, allocator);
    FreeIf(workspace->m_NodeWeights, allocator);
    allocator.Free(workspace);
}

uint32_t CountBlendTreeLeaves(const BlendTreeConstant& constant)
{
    uint32_t leaves = 0;
    for (const OffsetPtr<BlendTreeNodeConstant>& node : constant.m_NodeArray)
    {
        // The same leaf test as in EvaluateBlendTree: a node with a clip is a leaf, whatever its
        // child list holds.
        if (!node.IsNull() && node->m_ClipID != kNoClip)
            ++leaves;
    }
    return leaves;
}

// Gives each child a linear ramp between its neighbouring thresholds, which must be in ascending
// order. With thresholds 0, 1, 3 and parameter 1.5, child 0 gets 0, child 1 gets (1.5 - 3) / (1 -
// 3) = 0.75 and child 2 gets (1.5 - 1) / (3 - 1) = 0.25. Children without a threshold keep the
// weight the caller put there.
void ComputeBlend1d(const Blend1dDataConstant& data, const float parameter, float* const weights, const uint32_t count)
{
    const float* const t = data.m_ChildThresholdArray.begin();
    const uint32_t n = std::min(count, data.m_ChildThresholdArray.size());
    if (n == 0)
        return;
    // Beyond either end the outermost child holds its full weight. The max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    const float x = std::clamp(parameter, t[0], std::max(t[0], t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight;
        if (x >= t[i])
        {
            // The end and equality tests come before the divisions: they prevent a read past the
            // array and a zero divisor.
            if (i + 1 == n || t[i] == t[i + 1])
                weight = 1.0f;
            else if (x > t[i + 1])
                weight = 0.0f;
            else
                weight = (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else if (i == 0 || t[i] == t[i - 1])
            weight = 1.0f;
        else if (x < t[i - 1])
            weight = 0.0f;
        else
            weight = (x - t[i - 1]) / (t[i] - t[i - 1]);
        weights[i] = weight;
    }
}

// Blends the children nearest in direction on either side of the point, plus a child at the origin
// if there is one.
void ComputeBlend2dSimpleDirectional(const Vector2f* const positions, const uint32_t count, const float x,
                                     const float y, float* const weights)
{
    std::fill(weights, weights + count, 0.0f);
    if (count == 0)
        return;
    if (count == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const Vector2f point{x, y};
    // The origin has no direction, so the first child placed there takes everything; without one,
    // all children share equally.
    if (AtOrigin(point))
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (AtOrigin(positions[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        std::fill(weights, weights + count, 1.0f / static_cast<float>(count));
        return;
    }

    int32_t centre = -1;
    int32_t left = -1;
    int32_t right = -1;
    float bestLeft = -100000.0f;
    float bestRight = -100000.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = positions[i];
        if (AtOrigin(p))
        {
            // Two centres cannot share: nothing weighs.
            if (centre >= 0)
                return;
            centre = static_cast<int32_t>(i);
            continue;
        }
        const float length = Length(p);
        // along is the cosine of the angle between child and point times the point's length. That
        // length is the same for all children, so the largest value marks the child closest in
        // direction, whatever its own distance.
        const float along = Dot(p, point) / length;
        // The sign of the cross product tells on which side of the child the point lies. A child
        // exactly in line gives 0 and counts as right.
        const float side = (p.x * y - p.y * x) / length;
        if (side > 0.0f)
        {
            if (along > bestLeft)
            {
                bestLeft = along;
                left = static_cast<int32_t>(i);
            }
        }
        else if (along > bestRight)
        {
            bestRight = along;
            right = static_cast<int32_t>(i);
        }
    }

    // Stays 1 when one side has no child; the centre child, or all children equally, then receive
    // everything.
    float centreWeight = 1.0f;
    if (left >= 0 && right >= 0)
    {
        const Vector2f& a = positions[left];
        const Vector2f& b = positions[right];
        const float determinant = a.x * b.y - a.y * b.x;
        // Solves point = u * a + v * b, and the rest up to 1 belongs to the origin. With a = (1,
        // 0), b = (0, 1) and point (0.5, 0.25), u is 0.5, v is 0.25 and the centre gets 0.25.
        float u = (b.y * x - b.x * y) / determinant;
        float v = (a.x * y - a.y * x) / determinant;
        centreWeight = 1.0f - u - v;
        // The point lies beyond the line through a and b, so u and v are scaled to sum to 1: point
        // (2, 1) in the same setup gives 2/3 and 1/3.
        if (centreWeight < 0.0f)
        {
            centreWeight = 0.0f;
            const float sum = u + v;
            u /= sum;
            v /= sum;
        }
        else if (centreWeight > 1.0f)
        {
            centreWeight = 1.0f;
            u = v = 0.0f;
        }
        weights[left] = u;
        weights[right] = v;
    }
    if (centre >= 0)
    {
        weights[centre] = centreWeight;
        return;
    }
    // With no child at the origin its weight is spread over all children, the two chosen ones
    // included. In the example above with just these two, each gains 0.125, giving 0.625 and
    // 0.375.
    const float share = centreWeight / static_cast<float>(count);
    for (uint32_t i = 0; i < count; ++i)
        weights[i] += share;
}

void ComputeBlend2dFreeformDirectional(const Blend2dDataConstant& data, const uint32_t count, const float x,
                                       const float y, Vector2f* const polar, float* const weights)
{
    const Vector2f* const p = data.m_ChildPositionArray.begin();
    const float* const magnitude = data.m_ChildMagnitudeArray.begin();
    const Vector2f* const pairs = data.m_ChildPairVectorArray.begin();
    const float* const pairMagnitude = data.m_ChildPairAvgMagInvArray.begin();
    const Vector2f point{x, y};
    const float length = Length(point);
    const bool pointAtOrigin = AtOrigin(point);
    for (uint32_t i = 0; i < count; ++i)
    {
        float angle = 0.0f;
        if (!pointAtOrigin && !AtOrigin(p[i]))
        {
            const float cosine = Dot(p[i], point) / (Length(p[i]) * length);
            // Rounding can push the cosine slightly past 1, for which acos would return NaN. The
            // cross product then supplies the sign that acos loses.
            angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
            if (p[i].x * y - p[i].y * x < 0.0f)
                angle = -angle;
        }
        polar[i] = Vector2f{angle, length - magnitude[i]};
    }

    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Starts from the angle alone: 1 for a child in the point's direction, falling to about 0
        // for one directly opposite. Neighbours can only lower it.
        float weight = 1.0f - std::fabs(polar[i].x) * kInversePi;
        for (const uint32_t j : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            if (j >= count)
                continue;
            // The pair tables are square, with the neighbour as row and the child as column: for 4
            // children, child 1 and neighbour 2 use entry 9. They must have been built for this
            // same count.
            const uint32_t k = j * count + i;
            float cx = pairs[k].x;
            const float cy = pairs[k].y;
            float g = polar[i].x;
            // A position at the origin has no angle of its own, so the stored pair angle is
            // replaced by the angle between the point and the other child of the pair.
            if (AtOrigin(p[i]))
                cx = polar[j].x;
            else if (AtOrigin(p[j]))
                cx = polar[i].x;
            else if (cx == 0.0f || pointAtOrigin)
                g = cx;
            // Measures how far the point has moved from child i towards neighbour j, in angle and
            // scaled length: 1 means not at all, 0 means all the way. The smallest result over the
            // neighbours becomes the weight.
            const float h = 1.0f - (cy * (polar[i].y * pairMagnitude[k]) + cx * g) / (cy * cy + cx * cx);
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
        sum += weight;
    }
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(count);
}

void ComputeBlend2dFreeformCartesian(const Blend2dDataConstant& data, const uint32_t count, const float x,
                                     const float y, float* const weights)
{
    const Vector2f* const p = data.m_ChildPositionArray.begin();
    const Vector2f* const pairs = data.m_ChildPairVectorArray.begin();
    const float* const pairMagnitude = data.m_ChildPairAvgMagInvArray.begin();
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f v{x - p[i].x, y - p[i].y};
        float weight = 1.0f;
        for (const uint32_t j : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            if (j == i || j >= count)
                continue;
            const uint32_t k = j * count + i;
            // Projects the offset from child i onto the pair vector. With pair vector (2, 0),
            // factor 0.25 and offset (0.5, 0), h is 1 - 1 * 0.25 = 0.75. A child with no usable
            // neighbour keeps 1 until the weights are normalized.
            const float h = 1.0f - Dot(v, pairs[k]) * pairMagnitude[k];
            if (h < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
        sum += weight;
    }
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = sum != 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(count);
}

void ComputeBlendDirect(const BlendDirectDataConstant& data, const BlendTreeInput& input, float* const weights,
                        const uint32_t count)
{
    const uint32_t n = std::min(count, data.m_ChildBlendEventIDArray.size());
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (i < n && data.m_ChildBlendEventIDArray[i] != kNoBlendEvent)
            FindParameter(input, data.m_ChildBlendEventIDArray[i], value);
        weights[i] = std::max(value, 0.0f);
        total += value;
    }
    // Direct weights need not sum to 1; normalizing only scales them down. Values 1 and 3 become
    // 0.25 and 0.75, while 0.2 and 0.3 stay as they are.
    if (data.m_NormalizedBlendValues && total > 1.0f)
    {
        for (uint32_t i = 0; i < count; ++i)
            weights[i] /= total;
    }
}

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* const weights,
                             const float x, const float y)
{
    // The count comes from the node, so weights, and the polar buffer for type 2, must have room
    // for all its children. Missing data or an unknown type writes nothing and leaves the caller's
    // values in place. Type 4 is handled in EvaluateBlendTree, since it reads parameters of its
    // own instead of x and y.
    const uint32_t count = node.m_ChildIndices.size();
    switch (node.m_BlendType)
    {
    case 0:
        if (!node.m_Blend1dData.IsNull())
            ComputeBlend1d(*node.m_Blend1dData, x, weights, count);
        break;
    case 1:
        if (!node.m_Blend2dData.IsNull())
            ComputeBlend2dSimpleDirectional(node.m_Blend2dData->m_ChildPositionArray.begin(), count, x, y, weights);
        break;
    case 2:
        if (!node.m_Blend2dData.IsNull())
            ComputeBlend2dFreeformDirectional(*node.m_Blend2dData, count, x, y, workspace.m_Polar, weights);
        break;
    case 3:
        if (!node.m_Blend2dData.IsNull())
            ComputeBlend2dFreeformCartesian(*node.m_Blend2dData, count, x, y, weights);
        break;
    default:
        break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ControllerClipEntry* const clips, const uint32_t clipCount)
{
    for (uint32_t i = 0; i < output.m_LeafCount; ++i)
        output.m_Leaves[i].m_ClipIndex = -1;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount = std::min(constant.m_NodeArray.size(), workspace.m_NodeCount);
    std::fill(workspace.m_NodeWeights, workspace.m_NodeWeights + nodeCount, 0.0f);
    if (nodeCount > 0)
        workspace.m_NodeWeights[0] = 1.0f;

    float duration = 0.0f;
    float weightSum = 0.0f;
    uint32_t filled = 0;
    int32_t leafNumber = 0;
    for (uint32_t index = 0; index < nodeCount; ++index)
    {
        if (constant.m_NodeArray[index].IsNull())
            continue;
        const BlendTreeNodeConstant& node = *constant.m_NodeArray[index];
        const float weight = workspace.m_NodeWeights[index];
        if (node.m_ClipID != kNoClip)
        {
            // A leaf without weight takes no slot but still advances leafNumber, so the number
            // identifies the leaf whatever the weights are. Leaves weighing 0, 0.4 and 0.6 fill
            // slots 0 and 1 with numbers 1 and 2.
            if (weight > 0.0f && filled < output.m_LeafCount)
            {
                BlendTreeLeafInfo& leaf = output.m_Leaves[filled++];
                leaf.m_Weight = weight;
                leaf.m_ClipIndex = static_cast<int32_t>(node.m_ClipID);
                // m_Duration acts as a scale on the clip's length, so the rate is its reciprocal:
                // 0.5 plays at rate 2, and a clip of length 3 counts as 1.5 in the blended
                // duration.
                leaf.m_Rate = node.m_Duration != 0.0f ? 1.0f / node.m_Duration : 1.0f;
                leaf.m_Mirror = node.m_Mirror ? 1 : 0;
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_LeafNumber = leafNumber;
                const ClipMuscleConstant* const clip =
                    clips != nullptr && node.m_ClipID < clipCount ? clips[node.m_ClipID].m_Clip : nullptr;
                // A clip that cannot be found counts as length 0, yet its weight still enters the
                // sum.
                const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
                duration += std::fabs(length * node.m_Duration) * weight;
                weightSum += weight;
            }
            ++leafNumber;
            continue;
        }
        const uint32_t childCount = std::min(node.m_ChildIndices.size(), workspace.m_NodeCount);
        if (childCount == 0)
            continue;
        float* const childWeights = workspace.m_ChildWeights;
        // Cleared for each node, so a failed parameter lookup or missing blend data leaves the
        // children at 0 and not at the previous node's weights.
        std::fill(childWeights, childWeights + childCount, 0.0f);
        float x = 0.0f;
        float y = 0.0f;
        if (node.m_BlendType == 4)
        {
            if (!node.m_BlendDirectData.IsNull())
                ComputeBlendDirect(*node.m_BlendDirectData, input, childWeights, childCount);
        }
        else if (FindParameter(input, node.m_BlendEventID, x) &&
                 (node.m_BlendType == 0 || FindParameter(input, node.m_BlendEventYID, y)))
        {
            ComputeBlendNodeWeights(node, workspace, childWeights, x, y);
        }
        for (uint32_t child = 0; child < childCount; ++child)
        {
            const uint32_t target = node.m_ChildIndices[child];
            // A child at or before this index has already been visited, so a weight given to it
            // now would come too late. Weights multiply down the tree: a node at 0.5 that gives a
            // child 0.4 leaves it 0.2.
            if (target > index && target < nodeCount)
                workspace.m_NodeWeights[target] = childWeights[child] * weight;
        }
    }
    // With no weighted leaf the duration falls back to 1. A sum below 1 is divided out, so one
    // clip of length 2 at weight 0.5 still yields 2; a sum of 1 or more leaves the total
    // undivided.
    if (weightSum == 0.0f)
        output.m_Duration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_Duration = duration / weightSum;
    else
        output.m_Duration = duration;
}
} // namespace zivizad
