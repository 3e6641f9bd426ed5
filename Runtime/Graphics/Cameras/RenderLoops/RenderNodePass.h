#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"

class Shader;
namespace Deroz
{
class Material;
}

// Base of the passes that draw a set of renderers with one shader in place of
// their materials' own (replacement and depth passes). A pass keeps copies of
// all it draws: the renderers' draw data in its own node queue, the pass
// context and the view, so that the device may run it after its builder
// returned. Allocated with the TempJobAlloc label; reference counted.
class RenderNodePass : public GfxDeviceAsyncCommand::Arg
{
public:
    RenderNodePass();
    ~RenderNodePass() override;

    // The renderer's node in this pass's queue, added on first use with the
    // given world matrix and transform type; -1 when the renderer gives none.
    int GetOrAddNode(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int32_t tag);
    // The view of the render manager's current camera (identity without one).
    void CopyCurrentCameraView();
    // Hands the pass to the device, which draws it once the sort fence is
    // done, then drops the builder's reference. Without a device the pass is
    // only released.
    void Submit(GfxDeviceAsyncCommand::Func draw);

    RenderNodeQueue nodes;
    ShaderPassContext context;
    JobFence sortFence;
    Matrix4x4f worldToCamera;

private:
    using NodeMap = std::map<const BaseRenderer*, int, std::less<const BaseRenderer*>,
                             STLLabelAllocator<std::pair<const BaseRenderer* const, int>, MemoryLabel::TempJobAlloc>>;
    NodeMap m_NodeOfRenderer;
};

// The subshader of the replacement shader that draws a material: with a tag
// (>= 0), the first whose tag has the material's value, falling back to the
// value of the tag in its shader's active subshader; without a tag, 0. -1 when
// there is no value or no such subshader.
int GetReplacementSubShader(const Shader* materialShader, const Shader& replacement, int32_t tag, int32_t tagValue);

// The sort key of a pass entry: bits 27-31 subshader, 19-26 static batch
// index, 9-18 the distance's sign, exponent and top mantissa bit, 4-8 bits 1-5
// of the material's instance identifier.
uint32_t RenderNodePassSortKey(int subShaderIndex, int staticBatchIndex, float distance, int32_t materialInstanceID);

// The material of a renderer slot, or the default material for an empty one.
Deroz::Material* GetSlotMaterial(const BaseRenderer& renderer, int slot, bool& outIsDefault);

// The camera-space z of a world point: the distance value of passes built from
// visible nodes.
float RenderNodePassDistance(const Matrix4x4f& worldToCamera, const AABB& worldBounds);
