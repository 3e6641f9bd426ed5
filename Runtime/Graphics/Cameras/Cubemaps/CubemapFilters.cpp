/*
 * Draws into the faces of cube render textures, either to blend two cubemaps or to blur a mip
 * chain with the help of a second cubemap. The blend and the filter both take their materials from
 * a cache filled on first use, build one FilterPassState and send each face through
 * RenderCubeFace. Per-face values travel in the state's property sheet, which RenderCubeFace hands
 * to the device and empties, so they have to be set again before each face. The cached materials
 * and the shader lookup are shared by all calls.
 */
#include "Runtime/Graphics/Cameras/Cubemaps/CubemapFilters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kFilterMaterialHideFlags = 61;
// One step below 1. Since the step is a power of two, a float holds each depth near 1 exactly and
// successive quads never round to the same value.
constexpr float kFirstQuadDepth = 65535.0f / 65536.0f;
constexpr float kQuadDepthStep = 1.0f / 65536.0f;
constexpr int kPointFilter = 0;
constexpr int kTrilinearFilter = 2;
constexpr uint32_t kOptionNoCopyIntoScratch = 1u << 0;
constexpr int kFaceCount = 6;

// Corners c0..c3 of each face, for the quad's (0,0), (1,0), (1,1), (0,1).
const Vector3f kFaceCorners[kFaceCount][4] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

CubemapShaderLookup gShaderLookup = nullptr;
PPtr<Deroz::Material> gBlendMaterial;
PPtr<Deroz::Material> gCopyMaterial;
PPtr<Deroz::Material> gBlurMaterial;

FastPropertyName Property(const char* name)
{
    FastPropertyName property;
    property.index = FastPropertyName::InternName(name);
    return property;
}

// Returns null when no shader is found and stores nothing then, so the next call searches again.
// An installed lookup replaces the script mapper entirely: if it returns null, the mapper is not
// asked.
Deroz::Material* FilterMaterial(PPtr<Deroz::Material>& cache, const char* shaderName)
{
    if (Deroz::Material* const cached = cache)
        return cached;
    Shader* shader = nullptr;
    if (gShaderLookup != nullptr)
        shader = gShaderLookup(shaderName);
    else if (const ScriptMapper* const mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(shaderName);
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kFilterMaterialHideFlags);
    cache = material;
    return material;
}

// Draws the faces of the mask into the destination mip, each a little nearer
// than the last.
class FaceDrawer
{
public:
    FaceDrawer(GfxDevice& device, FilterPassState& state) : m_Device(device), m_State(state), m_Depth(kFirstQuadDepth)
    {
    }

    void Draw(Deroz::Material& material, RenderTexture& source, RenderTexture& destination, const int mip,
              const uint32_t faceMask, const float level)
    {
        for (int face = 0; face < kFaceCount; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            // Applies the pass only for the first face after a change of material; for the others
            // it returns at once.
            m_State.SetMaterial(material);
            ShaderPropertySheet& sheet = m_State.GetSheet();
            sheet.SetTexture(Property("_MainTex"), &source);
            sheet.SetFloat(Property("_Level"), false, level);
            RenderCubeFace(m_Device, m_State, destination, mip, face, m_Depth);
            m_Depth -= kQuadDepthStep;
        }
    }

    // texel is the width of one source texel on a face whose directions span -1 to 1: 2/128 =
    // 0.015625 for a mip 128 wide.
    void Blur(Deroz::Material& material, RenderTexture& source, RenderTexture& destination, const int mip,
              const uint32_t faceMask, const float texel, const float level)
    {
        for (int face = 0; face < kFaceCount; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            m_State.SetMaterial(material);
            ShaderPropertySheet& sheet = m_State.GetSheet();
            sheet.SetTexture(Property("_MainTex"), &source);
            sheet.SetFloat(Property("_Texel"), false, texel);
            sheet.SetFloat(Property("_Scale"), false, 1.0f);
            sheet.SetFloat(Property("_Radius"), false, 3.0f);
            sheet.SetFloat(Property("_Level"), false, level);
            RenderCubeFace(m_Device, m_State, destination, mip, face, m_Depth);
            m_Depth -= kQuadDepthStep;
        }
    }

private:
    GfxDevice& m_Device;
    FilterPassState& m_State;
    // Keeps falling across Draw and Blur calls and across mips. A full filter of a 128-wide
    // cubemap with its final phase draws 108 quads and leaves it at 65427/65536.
    float m_Depth;
};

// The blur level of final-phase mip u of a chain of size n.
float FinalPhaseLevel(const int u, const int n)
{
    if ((n >> u) < 2)
        return 7.0f;
    const float r = float(u) / 6.0f;
    const float c = std::pow(r, 1.9f) * 2.0f * float(n);
    // u has to be at least 1: for 0, log2 would get zero and give no finite exponent.
    const int exponent = std::min(8, int(std::floor(std::log2(c))));
    const float power = std::ldexp(1.0f, exponent);
    // Linear between powers of two. For n = 128 and u = 3, r is 0.5, c about 68.6, exponent 6 and
    // power 64, giving 5 + 4.6/64 = 5.07. At u = 6, c is 256 and the level 7, which matches the
    // fixed value for the size-one mip.
    return float(exponent - 1) + (c - power) / power;
}
} // namespace

FilterPassState::FilterPassState(ShaderPassContext& context)
    : m_Sheet(MemoryLabel::TempAlloc), m_Context(context), m_Material(nullptr), m_Bindings(nullptr)
{
}

void FilterPassState::SetMaterial(Deroz::Material& material)
{
    // A second call does not pick up values changed in the material since the first. Set them
    // beforehand, as CubemapGPUBlend does, or pass them through the sheet.
    if (&material == m_Material)
        return;
    m_Material = &material;
    const Shader* const shader = material.GetShader();
    // Without a runtime shader no pass is applied and the bindings are null. The material still
    // counts as current, so the attempt is not repeated.
    m_Bindings = shader != nullptr && shader->GetRuntimeShader() != nullptr
                     ? material.SetPass(0, m_Context, shader->GetActiveSubShaderIndex())
                     : nullptr;
}

void RenderCubeFace(GfxDevice& device, FilterPassState& state, RenderTexture& destination, const int mip,
                    const int face, const float z)
{
    RenderTexture::SetActive(&destination, mip, face, 0);
    // On a tile-based GPU a clear saves loading the face's old contents into tile memory. The quad
    // below covers the full target, so the clear colour is only a placeholder.
    if (GetGraphicsCaps().isTileBasedGPU)
    {
        const float red[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearColor, red, 1.0f, 0);
    }
    LoadPixelOrthoMatrix(true, device, -1.0f, 100.0f);
    device.ApplyPropertySheet(state.GetSheet());
    state.GetSheet().Clear(true);

    const Vector3f* const corners = kFaceCorners[face];
    // The vertices run (0,0), (0,1), (1,1), (1,0) but the corner table is ordered (0,0), (1,0),
    // (1,1), (0,1), hence corners 0, 3, 2, 1. Each texture coordinate precedes the vertex it
    // belongs to. On face 0, vertex (0,1) gets the direction (1,-1,1).
    device.ImmediateBegin(kPrimitiveQuads, state.GetBindings());
    device.ImmediateTexCoordAll(corners[0].x, corners[0].y, corners[0].z);
    device.ImmediateVertex(0.0f, 0.0f, z);
    device.ImmediateTexCoordAll(corners[3].x, corners[3].y, corners[3].z);
    device.ImmediateVertex(0.0f, 1.0f, z);
    device.ImmediateTexCoordAll(corners[2].x, corners[2].y, corners[2].z);
    device.ImmediateVertex(1.0f, 1.0f, z);
    device.ImmediateTexCoordAll(corners[1].x, corners[1].y, corners[1].z);
    device.ImmediateVertex(1.0f, 0.0f, z);
    device.ImmediateEnd();
}

int CubemapGPUBlend(Texture* const a, Texture* const b, RenderTexture& destination, const float factor)
{
    Deroz::Material* const material = FilterMaterial(gBlendMaterial, "Hidden/CubeBlend");
    if (material == nullptr || !IsGfxDeviceAvailable())
        return 0;
    // The cached material keeps its values between blends, so all three are written on each call,
    // and before SetMaterial applies the pass.
    material->SetTexture(Property("_TexA"), a);
    material->SetTexture(Property("_TexB"), b);
    material->SetFloat(Property("_value"), std::clamp(factor, 0.0f, 1.0f));

    GfxDevice& device = GetGfxDevice();
    FilterPassState state(GetDefaultPassContext());
    state.SetMaterial(*material);
    // Ends when the shifted width reaches zero: a width of 128 gives mips 0 to 7, thus 48 faces.
    for (int mip = 0; (destination.GetWidth() >> mip) > 0; ++mip)
    {
        for (int face = 0; face < kFaceCount; ++face)
        {
            state.GetSheet().SetFloat(Property("_Level"), false, float(mip));
            RenderCubeFace(device, state, destination, mip, face, kFirstQuadDepth);
        }
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    return 1;
}

// Works in two stages. The blur loop walks down the chain, reading each mip from the one above it
// in the other cubemap. Then either the final phase rewrites the source's mips from a complete
// chain in scratch, or the odd mips are copied back.
int CubemapGPUFilter(RenderTexture* const source, RenderTexture* const scratch, const uint32_t options,
                     const uint32_t faceMask, const int firstMip, const int lastMip, const bool finalPhase)
{
    if (source == nullptr || scratch == nullptr || !IsGfxDeviceAvailable())
        return 0;
    Deroz::Material* const copy = FilterMaterial(gCopyMaterial, "Hidden/CubeCopy");
    Deroz::Material* const blur = FilterMaterial(gBlurMaterial, "Hidden/CubeBlur");
    if (copy == nullptr || blur == nullptr)
        return 0;

    // Each pass before the final phase reads one whole level. An earlier call may have left either
    // cubemap trilinear.
    source->SetFilterMode(kPointFilter);
    scratch->SetFilterMode(kPointFilter);
    GfxDevice& device = GetGfxDevice();
    // Built before the first face, because RenderCubeFace loads its own projection.
    const SavedDeviceMatrices savedMatrices(device);
    // A frame that is already open belongs to the caller and stays open at the end.
    const bool begunHere = !device.IsInsideFrame();
    if (begunHere)
        device.BeginFrame();
    FilterPassState state(GetDefaultPassContext());
    FaceDrawer drawer(device, state);
    // A caller that spreads the faces over several calls can get 1 only from one that includes
    // face 5: mask 0x3F gives 1 here, 0x1F gives 0.
    const uint32_t lastFaceBit = (faceMask >> 5) & 1u;

    // Odd mips go from the source into the scratch cubemap, even ones back.
    const int n = source->GetWidth();
    bool reachedSizeOne = false;
    if (n >= 2)
    {
        float texel = 2.0f / float(n);
        // size is the width of mip i, while texel belongs to the larger mip being read: with n =
        // 128, mip 1 reads mip 0 at 2/128 and mip 2 reads mip 1 at 2/64.
        for (int i = 1, size = n / 2; size >= 1 && i <= lastMip; ++i, size /= 2, texel *= 2.0f)
        {
            if (i < firstMip)
            {
                // An even first mip is blurred from the odd one above it in scratch, which this
                // call has not written. With firstMip = 4, mip 3 is copied over first; with
                // firstMip = 3, mip 2 is read from the source and needs no copy.
                if (source != scratch && i == firstMip - 1 && (i & 1) != 0 && (options & kOptionNoCopyIntoScratch) == 0)
                    drawer.Draw(*copy, *source, *scratch, i, faceMask, float(firstMip - 1));
            }
            else if ((i & 1) != 0)
            {
                drawer.Blur(*blur, *source, *scratch, i, faceMask, texel, float(i - 1));
            }
            else
            {
                drawer.Blur(*blur, *scratch, *source, i, faceMask, texel, float(i - 1));
            }
            // Counts skipped mips too. It stays false when lastMip ends the loop early, which
            // rules out the final phase.
            reachedSizeOne = size == 1;
        }
    }

    uint32_t result = 0;
    if (reachedSizeOne && finalPhase)
    {
        for (int j = 0; (n >> j) >= 1; ++j)
        {
            // Odd mips from firstMip on were blurred into scratch already; this fills in the rest.
            // The next loop needs the whole chain there, because it overwrites the source's mips
            // while reading other levels.
            if (j < firstMip || (j & 1) == 0)
                drawer.Draw(*copy, *source, *scratch, j, faceMask, float(j));
        }
        // FinalPhaseLevel returns fractional levels, which fall between two mips.
        scratch->SetFilterMode(kTrilinearFilter);
        for (int u = 1; (n >> u) >= 1; ++u)
            drawer.Draw(*copy, *scratch, *source, u, faceMask, FinalPhaseLevel(u, n));
        result = lastFaceBit;
    }
    else if (source != scratch && n >= 2)
    {
        // The odd mips written into the scratch cubemap come back.
        for (int i = 1, size = n / 2;; i += 2)
        {
            if (i >= firstMip && i <= lastMip)
            {
                drawer.Draw(*copy, *scratch, *source, i, faceMask, float(i));
                if (size == 1)
                    result = lastFaceBit;
            }
            // Two mips further down, the size is a quarter, so below 4 no odd mip is left. With n
            // = 128 the loop visits mips 1, 3, 5 and 7, of sizes 64, 16, 4 and 1.
            if (size < 4)
                break;
            size /= 4;
        }
    }

    RenderTexture::SetActive(nullptr, 0, -1, 0);
    if (result != 0)
        source->SetFilterMode(kTrilinearFilter);
    if (begunHere)
        device.EndFrame();
    return int(result);
}

void SetCubemapShaderLookup(const CubemapShaderLookup lookup)
{
    // FilterMaterial checks its cache before the lookup, so a material kept here would go on using
    // the old shader.
    gShaderLookup = lookup;
    gBlendMaterial = PPtr<Deroz::Material>();
    gCopyMaterial = PPtr<Deroz::Material>();
    gBlurMaterial = PPtr<Deroz::Material>();
}
