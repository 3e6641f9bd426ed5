/*
 * Holds a pass's render state and its stage programs, and turns the state into device objects.
 * Each state value is a constant or a property name, resolved against the local and global sheets
 * when a descriptor is built. The resulting objects are cached in the pass under a key, normally a
 * hash of the property values, so that a change of values selects another entry. The same blend
 * descriptor also serves the check against the device's capabilities. Failed keyword sets are
 * gathered here and used to prune the programs.
 */
#include "Runtime/Graphics/Shaders/ShaderPassState.h"

#include <algorithm>

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr uint32_t kStateValuesHashSeed = 0x9747b28c;
// Up to this many floats are hashed from stack memory.
constexpr size_t kStateValuesOnStack = 496;

// The fraction is cut off before clamping: with the range 0 to 10, 3.9 gives 3, -0.5 gives 0 and
// 12 gives 10.
int ClampedInt(const float value, const int low, const int high)
{
    return std::clamp(static_cast<int>(value), low, high);
}

bool ContainsName(const dynamic_array<int32_t>& names, const int32_t name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The both-faces default: always, keep, keep, keep, all constants.
bool IsDefaultStencilSet(const ShaderLab::StateValue* set)
{
    return set[0].name.index == -1 && set[0].value == 8.0f && set[1].name.index == -1 && set[1].value == 0.0f &&
           set[2].name.index == -1 && set[2].value == 0.0f && set[3].name.index == -1 && set[3].value == 0.0f;
}
} // namespace

float GetStateValue(const ShaderLab::StateValue& value, const ShaderPropertySheet* const local,
                    const ShaderPropertySheet* const global)
{
    return value.name.index == -1 ? value.value : GetFloatValue(local, global, value.name);
}

// The values are hashed in the order of the names, so keys are comparable only between calls with
// the same list. An empty list gives 0, so a pass made of constants needs a single entry.
int32_t ComputeStateValuesHash(const dynamic_array<int32_t>& names, const ShaderPropertySheet* const local,
                               const ShaderPropertySheet* const global)
{
    if (names.empty())
        return 0;
    float onStack[kStateValuesOnStack];
    dynamic_array<float> onHeap(MemoryLabel::TempAlloc);
    float* values = onStack;
    if (names.size() > kStateValuesOnStack)
    {
        onHeap.resize_uninitialized(names.size());
        values = onHeap.data();
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        FastPropertyName name;
        name.index = names[i];
        values[i] = GetFloatValue(local, global, name);
    }
    return static_cast<int32_t>(
        MurmurHash2(values, static_cast<int>(names.size() * sizeof(float)), kStateValuesHashSeed));
}

namespace ShaderLab
{
PassState::PassState()
    : deviceStates(MemoryLabel::DynamicArray), unsupportedKeywordSets(MemoryLabel::DynamicArray), broken(false),
      propertyNames(MemoryLabel::DynamicArray), readsUndeclaredProperties(false), m_Programs()
{
    // The masks cover all eight bits, and 8 is the comparison IsDefaultStencilSet looks for, so a
    // set left alone does not switch the stencil test on.
    stencil[kStencilReadMask].value = 255.0f;
    stencil[kStencilWriteMask].value = 255.0f;
    for (const int set : {kStencilBothFaces, kStencilFront, kStencilBack})
        stencil[set].value = 8.0f;
}

PassState::~PassState()
{
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

// The pass takes its own reference and drops the one on the program it replaces. A null program or
// a slot out of range is ignored. A program without variants marks the pass broken and leaves the
// slot as it was.
void PassState::SetProgram(const int slot, Program* const program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return;
    if (!program->HasSubPrograms())
    {
        broken = true;
        return;
    }
    for (const ShaderKeywordSet& set : program->GetUnsupportedKeywordSets())
        unsupportedKeywordSets.push_back(set);
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    m_Programs[slot] = program;
    program->Retain();
    program->UpdateShadowKeywordFlag();
}

// One program losing its last variant breaks the whole pass. Pointers to removed variants must not
// be used afterwards, so callers look them up again.
void PassState::PruneUnsupportedVariants()
{
    if (unsupportedKeywordSets.empty())
        return;
    for (Program* const program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveUnsupportedVariants(unsupportedKeywordSets);
        if (program->GetSubProgramCount() == 0)
            broken = true;
    }
}

// Rebuilds the pass's list of names and adds the new ones to the shader's list, which is only
// extended. The visiting order fixes the order in which values are hashed, so changing it changes
// the keys.
void PassState::CollectPropertyNames(const ShaderPropertySheet* const defaults, dynamic_array<int32_t>& shaderNames)
{
    propertyNames.clear();
    readsUndeclaredProperties = false;
    const StateValue* const ordered[] = {
        &blend[kSrcBlend],    &blend[kDstBlend],     &blend[kSrcBlendAlpha], &blend[kDstBlendAlpha], &blend[kColorMask],
        &blend[kAlphaToMask], &blend[kBlendOp],      &blend[kBlendOpAlpha],  &depth[kDepthWrite],    &depth[kDepthFunc],
        &raster[kCullMode],   &raster[kOffsetUnits], &raster[kOffsetFactor]};
    auto visit = [&](const StateValue& value)
    {
        const int32_t name = value.name.index;
        // Constants have index -1 and drop out here. A property used for both blend factors is
        // listed once.
        if (name < 0 || name >= 0x40000000 || ContainsName(propertyNames, name))
            return;
        propertyNames.push_back(name);
        // Without a default the value can come from elsewhere, so applying the pass has to compute
        // its own key. With no defaults sheet, any accepted name sets the flag.
        if (defaults == nullptr || defaults->FindFloatOffset(value.name) == -1)
            readsUndeclaredProperties = true;
    };
    for (const StateValue* value : ordered)
        visit(*value);
    for (const StateValue& value : stencil)
        visit(value);
    for (const int32_t name : propertyNames)
        if (!ContainsName(shaderNames, name))
            shaderNames.push_back(name);
}

bool PassState::UsesShadowKeywords() const
{
    for (const Program* const program : m_Programs)
        if (program != nullptr && program->HasShadowVariants())
            return true;
    return false;
}

// The clamps keep each value within its field and within the ranges SupportsBlendState tests, the
// highest operation being 35.
GfxBlendState BuildBlendDescriptor(const PassState& state, const ShaderPropertySheet* const local,
                                   const ShaderPropertySheet* const global)
{
    GfxBlendState desc;
    const auto value = [&](const int index) { return GetStateValue(state.blend[index], local, global); };
    desc.srcBlend = static_cast<uint8_t>(ClampedInt(value(PassState::kSrcBlend), 0, 10));
    desc.dstBlend = static_cast<uint8_t>(ClampedInt(value(PassState::kDstBlend), 0, 10));
    desc.srcBlendAlpha = static_cast<uint8_t>(ClampedInt(value(PassState::kSrcBlendAlpha), 0, 10));
    desc.dstBlendAlpha = static_cast<uint8_t>(ClampedInt(value(PassState::kDstBlendAlpha), 0, 10));
    desc.blendOp = static_cast<uint8_t>(ClampedInt(value(PassState::kBlendOp), 0, 35));
    desc.blendOpAlpha = static_cast<uint8_t>(ClampedInt(value(PassState::kBlendOpAlpha), 0, 35));
    desc.renderTargetWriteMask = static_cast<uint32_t>(ClampedInt(value(PassState::kColorMask), 0, 15));
    desc.alphaToMask = value(PassState::kAlphaToMask) != 0.0f ? 1 : 0;
    return desc;
}

void PassState::GetOrCreateDeviceStates(const int32_t key, const ShaderPropertySheet* const local,
                                        const ShaderPropertySheet* const global)
{
    // Without a device (a run without a graphics backend) nothing is ever
    // applied: the states are made on the device a pass is applied on.
    GfxDevice* const device = PeekGfxDevice();
    if (device == nullptr)
        return;
    // An existing key returns without looking at the sheets, so the caller must use different keys
    // for different values.
    for (const DeviceStates& entry : deviceStates)
        if (entry.key == key)
            return;
    const auto value = [&](const StateValue& v) { return GetStateValue(v, local, global); };

    const GfxBlendState blendDesc = BuildBlendDescriptor(*this, local, global);

    GfxDepthState depthDesc;
    depthDesc.depthWrite = value(depth[kDepthWrite]) != 0.0f ? 1 : 0;
    depthDesc.depthFunc = static_cast<uint8_t>(ClampedInt(value(depth[kDepthFunc]), 0, 8));

    GfxRasterState rasterDesc;
    rasterDesc.cullMode = ClampedInt(value(raster[kCullMode]), 0, 2);
    rasterDesc.depthBias = static_cast<int32_t>(value(raster[kOffsetUnits]));
    rasterDesc.slopeScaledDepthBias = value(raster[kOffsetFactor]);

    GfxStencilState stencilDesc;
    // The masks are not clamped but keep their low eight bits: 255 stays 255, and 256 becomes 0.
    stencilDesc.readMask = static_cast<uint8_t>(static_cast<int>(value(stencil[kStencilReadMask])));
    stencilDesc.writeMask = static_cast<uint8_t>(static_cast<int>(value(stencil[kStencilWriteMask])));
    // The both-faces set lands on the faces that are drawn.
    const StateValue* front = &stencil[kStencilFront];
    const StateValue* back = &stencil[kStencilBack];
    // With culling off the set goes to both faces; with front faces culled it goes to the back,
    // otherwise to the front. The face that is not drawn keeps its own set. A default both-faces
    // set overrides neither.
    if (!IsDefaultStencilSet(&stencil[kStencilBothFaces]))
    {
        const StateValue* const both = &stencil[kStencilBothFaces];
        if (rasterDesc.cullMode == kCullOff)
            front = back = both;
        else if (rasterDesc.cullMode == kCullFront)
            back = both;
        else
            front = both;
    }
    // Each face is filled only when its set differs from the default, and either one is enough to
    // enable the stencil test.
    if (!IsDefaultStencilSet(front))
    {
        stencilDesc.stencilFuncFront = static_cast<uint8_t>(ClampedInt(value(front[0]), 0, 8));
        stencilDesc.stencilPassOpFront = static_cast<uint8_t>(ClampedInt(value(front[1]), 0, 7));
        stencilDesc.stencilFailOpFront = static_cast<uint8_t>(ClampedInt(value(front[2]), 0, 7));
        stencilDesc.stencilZFailOpFront = static_cast<uint8_t>(ClampedInt(value(front[3]), 0, 7));
        stencilDesc.stencilEnable = 1;
    }
    if (!IsDefaultStencilSet(back))
    {
        stencilDesc.stencilFuncBack = static_cast<uint8_t>(ClampedInt(value(back[0]), 0, 8));
        stencilDesc.stencilPassOpBack = static_cast<uint8_t>(ClampedInt(value(back[1]), 0, 7));
        stencilDesc.stencilFailOpBack = static_cast<uint8_t>(ClampedInt(value(back[2]), 0, 7));
        stencilDesc.stencilZFailOpBack = static_cast<uint8_t>(ClampedInt(value(back[3]), 0, 7));
        stencilDesc.stencilEnable = 1;
    }

    DeviceStates entry;
    entry.key = key;
    entry.blend = device->CreateBlendState(blendDesc);
    entry.depth = device->CreateDepthState(depthDesc);
    entry.raster = device->CreateRasterState(rasterDesc);
    entry.stencil = device->CreateStencilState(stencilDesc);
    // Adding an entry may move the list, so pointers from FindDeviceStates should not be kept
    // across this call.
    deviceStates.push_back(entry);
}

// An unknown key falls back to the first entry; null comes back only when no states were made.
const PassState::DeviceStates* PassState::FindDeviceStates(const int32_t key) const
{
    for (const DeviceStates& entry : deviceStates)
        if (entry.key == key)
            return &entry;
    return deviceStates.empty() ? nullptr : &deviceStates[0];
}

// Tests the first cached entry's blend state, or one resolved without property sheets when there
// is none.
bool PassState::SupportsBlendState() const
{
    if (broken)
        return false;
    const GfxBlendState blendDesc = deviceStates.empty() || deviceStates[0].blend == nullptr
                                        ? BuildBlendDescriptor(*this, nullptr, nullptr)
                                        : deviceStates[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int s = blendDesc.srcBlend, d = blendDesc.dstBlend;
    const int op = blendDesc.blendOp, opa = blendDesc.blendOpAlpha;
    // Only these pairings need the extended factors: source colour on the source side and
    // destination colour on the destination side.
    if ((s == kBlendSrcColor || s == kBlendOneMinusSrcColor || d == kBlendDstColor || d == kBlendOneMinusDstColor) &&
        !caps.hasExtendedBlendFactors)
        return false;
    // Without separate alpha blending, alpha must repeat the colour factors and operation exactly.
    if (!caps.hasSeparateAlphaBlend && (blendDesc.srcBlendAlpha != s || blendDesc.dstBlendAlpha != d || opa != op))
        return false;
    const auto inRange = [](const int v, const int low, const int high) { return v >= low && v <= high; };
    if ((inRange(op, 1, 2) || inRange(opa, 1, 2)) && !caps.hasBlendSubtract)
        return false;
    if ((inRange(op, 3, 4) || inRange(opa, 3, 4)) && !caps.hasBlendMinMax)
        return false;
    if (inRange(op, 5, 20) && !caps.hasBlendLogicOps)
        return false;
    // Operations from 21 up need the capability and the same operation for alpha: colour 21 with
    // alpha 0 is refused.
    if (inRange(op, 21, 35) && (!caps.hasAdvancedBlend || opa != op))
        return false;
    if (inRange(opa, 21, 35) && opa != op)
        return false;
    return true;
}
} // namespace ShaderLab
