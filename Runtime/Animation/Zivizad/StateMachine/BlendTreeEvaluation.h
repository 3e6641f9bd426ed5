#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeConstant.h"
#include "Runtime/Core/Blob/Allocator.h"

// Blend tree weights: each inner node divides its weight among its children by one or two
// float parameters (or one parameter per child for direct nodes), and the evaluation lists
// the weighted leaves with the blended duration.
namespace zivizad
{
struct ControllerClipEntry;
struct ValueArray;
struct ValueArrayConstant;

// The controller's parameters; the values are filled in by the caller.
struct BlendTreeInput
{
    const ValueArrayConstant* m_Constant;
    const ValueArray* m_Values;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount;
    float* m_NodeWeights;
    float* m_ChildWeights; // one node's children
    int32_t* m_Indices;    // scratch
    Vector2f* m_Polar;     // (angle, radial) of each child
};

struct BlendTreeLeafInfo
{
    float m_Weight;
    int32_t m_ClipIndex; // -1: unused
    float m_Rate;        // 1 / the leaf's duration, 1 for a duration of 0
    uint8_t m_Mirror;
    float m_CycleOffset;
    int32_t m_LeafNumber; // position among all leaves in node order
};

struct BlendTreeOutput
{
    BlendTreeLeafInfo* m_Leaves;
    uint32_t m_LeafCount;
    float m_Duration;
};

BlendTreeInput* CreateBlendTreeInput(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCount, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Leaves (nodes playing a clip) of a tree.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& constant);

// Child weights of the node types; weights holds one per child.
void ComputeBlend1d(const Blend1dDataConstant& data, float x, float* weights, uint32_t count);
void ComputeBlend2dSimpleDirectional(const Vector2f* positions, uint32_t count, float x, float y, float* weights);
void ComputeBlend2dFreeformDirectional(const Blend2dDataConstant& data, uint32_t count, float x, float y,
                                       Vector2f* polar, float* weights);
// A zero weight sum gives every child 1 / count.
void ComputeBlend2dFreeformCartesian(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights);
// Parameters not found weigh 0; negative values weigh 0 but count towards the total that
// normalised values above 1 are divided by.
void ComputeBlendDirect(const BlendDirectDataConstant& data, const BlendTreeInput& input, float* weights,
                        uint32_t count);
// Types 0 to 3 by the node's blend type; other types leave the weights.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x,
                             float y);

// Fills the output's leaves in node order with the weighted leaves and the duration: the
// weighted sum of the leaves' clip lengths times their durations, divided by a weight sum
// below 1, 1 when nothing weighs. A node whose parameters are missing gives its children 0.
void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ControllerClipEntry* clips, uint32_t clipCount);
} // namespace zivizad
