/*
 * Prepares listed shader variants by applying their passes and drawing one triangle without area
 * through each. InitializeClass installs WarmUpCollection as the preparation function, which leads
 * to WarmUp. For each variant WarmUp finds the pass by light mode, turns the keyword string into a
 * set, applies the pass and draws the same three vertices. Matrices and keywords are shared with
 * normal rendering, so they are saved before the loop and restored after it.
 */
#include "Runtime/Graphics/Shaders/ShaderVariantCollection.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"

namespace
{
// One triangle; its three equal vertices enclose no area, so it covers no pixels.
constexpr uint32_t kWarmUpVertexCount = 3;

// The warm-up vertex: position, normal, colour, two texture coordinates and
// the tangent, 60 bytes, all zero.
ChannelLayout WarmUpVertexLayout()
{
    // The offsets leave no gaps: three floats end at 12, the next three at 24, the colour's 4
    // bytes at 28, the two coordinate pairs at 36 and 44. The tangent ends at 44 + 16 = 60, which
    // must stay equal to kWarmUpVertexStride.
    ChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 28, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 36, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTangent] = ChannelInfo{0, 44, kChannelFormatFloat, 4};
    return layout;
}

// Splits at spaces and enables each name. "A  B " gives A and B, an empty string the empty set;
// repeated names do no harm.
ShaderKeywordSet KeywordsOf(const EngineString& names)
{
    ShaderKeywordSet keywords;
    const char* cursor = names.c_str();
    while (*cursor != '\0')
    {
        const size_t length = std::strcspn(cursor, " ");
        // The length is 0 only when the string starts with a space, as later runs of spaces are
        // skipped at the end of each round.
        if (length > 0)
        {
            const EngineString name(cursor, length);
            const int index = ShaderKeywordRegistry::GetOrCreate(name.c_str());
            // A negative index means the registry gave no keyword; the name is dropped and the
            // others still count.
            if (index >= 0)
                keywords.Enable(index);
        }
        cursor += length;
        while (*cursor == ' ')
            ++cursor;
    }
    return keywords;
}

// The pass of the light mode in the first subshader within the global
// maximum LOD that has one; null without.
ShaderLab::Pass* FindVariantPass(const ShaderLab::RuntimeShader& runtime, const int32_t lightMode, int& outIndex)
{
    const int32_t maximumLOD = GetGlobalMaximumShaderLOD();
    for (int sub = 0; sub < runtime.GetSubShaderCount(); ++sub)
    {
        const ShaderLab::SubShader& subShader = runtime.GetSubShader(sub);
        // With a maximum of 200, a subshader of lod 300 is passed over and one of exactly 200 is
        // searched.
        if (subShader.lod > maximumLOD)
            continue;
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
        {
            if (subShader.GetPass(pass)->lightMode == lightMode)
            {
                // Written only on success, and counted within its subshader, not over the whole
                // shader.
                outIndex = pass;
                return subShader.GetPass(pass);
            }
        }
    }
    return nullptr;
}

void WarmUpCollection(Object& collection)
{
    // The hook receives a plain Object, so the class is checked before the cast; other objects are
    // ignored.
    if (collection.IsDerivedFromClass(ShaderVariantCollection::kClassID))
        static_cast<ShaderVariantCollection&>(collection).WarmUp();
}
} // namespace

template <class TransferFunction>
void ShaderVariant::Transfer(TransferFunction& transfer)
{
    // The strings are the serialized field names and the calls set the order, which differs from
    // the order of the members.
    transfer.Transfer(m_Keywords, "keywords");
    transfer.Transfer(m_PassType, "passType");
}

template <class TransferFunction>
void ShaderVariantList::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Shader, "first");
    transfer.Transfer(m_Variants, "variants");
}

ShaderVariantCollection::ShaderVariantCollection(const MemoryLabel label)
    : NamedObject(label), m_Shaders(ShaderLists::allocator_type()), m_WarmedUp(false)
{
}

void ShaderVariantCollection::RegisterClassInfo()
{
    // The base class has to be known before a class derived from it is registered; the check
    // avoids registering it twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "ShaderVariantCollection", sizeof(ShaderVariantCollection),
                          &ShaderVariantCollection::Produce, false);
}

void ShaderVariantCollection::InitializeClass()
{
    SetPrepareShaderVariantsFunction(&WarmUpCollection);
}

void ShaderVariantCollection::CleanupClass()
{
    // Takes the hook out again, so graphics settings no longer call into this class.
    SetPrepareShaderVariantsFunction(nullptr);
}

Object* ShaderVariantCollection::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<ShaderVariantCollection>(label, mode);
}

void ShaderVariantCollection::Reset()
{
    NamedObject::Reset();
    m_Shaders.clear();
}

template <class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}

IMPLEMENT_OBJECT_TRANSFERS(ShaderVariantCollection, "ShaderVariantCollection", 1)

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before the checks below, so a call that finds no device or pass context also uses up the
    // collection's one warm-up.
    m_WarmedUp = true;
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (m_Shaders.empty() || !IsGfxDeviceAvailable() || context == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here; inside a caller's frame the draws simply join it.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            // Closes the frame just begun. Nothing else has been changed yet, so there is no state
            // to restore.
            device.EndFrame();
            return;
        }
    }

    // Without a buffer, as on the null renderer, passes are still applied below but nothing is
    // drawn.
    DynamicVBO* const vbo = device.GetRenderer() != kGfxRendererNull ? device.GetDynamicVBO() : nullptr;
    DynamicVBOChunkHandle chunk;
    bool haveVertices = false;
    if (vbo != nullptr && vbo->GetChunk(kWarmUpVertexStride, kWarmUpVertexCount, 0, kPrimitiveTriangles, chunk))
    {
        // Filled once and released before the first draw; every variant then draws this same
        // chunk.
        std::memset(chunk.vertexData, 0, kWarmUpVertexStride * kWarmUpVertexCount);
        vbo->ReleaseChunk(chunk, kWarmUpVertexCount, 0);
        haveVertices = true;
    }
    VertexDeclaration* const declaration = haveVertices ? device.GetVertexDeclaration(WarmUpVertexLayout()) : nullptr;

    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    // A viewport not set yet counts as one pixel, keeping the matrix finite.
    const RectInt viewport = device.GetViewport();
    Matrix4x4f pixels;
    pixels.SetOrtho(0.0f, float(std::max(viewport.width, 1)), 0.0f, float(std::max(viewport.height, 1)), -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(pixels);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    // A full copy, because the loop overwrites the keywords of the default context that other
    // rendering uses.
    const ShaderKeywordSet savedKeywords = context->keywords;
    for (const ShaderVariantList& list : m_Shaders)
    {
        Shader* const shader = list.m_Shader;
        const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // An unset shader reference or a shader without runtime data skips its list, and the
        // remaining lists still warm up.
        if (runtime == nullptr)
            continue;
        for (const ShaderVariant& variant : list.m_Variants)
        {
            int passIndex = 0;
            ShaderLab::Pass* const pass = FindVariantPass(*runtime, variant.m_PassType, passIndex);
            if (pass == nullptr || pass->kind != ShaderLab::Pass::kNormal)
                continue;
            // Replaces the whole set, so keywords of the previous variant or of the caller do not
            // select a different program.
            context->keywords = KeywordsOf(variant.m_Keywords);
            const VertexChannelBindings* const bindings =
                pass->ApplyPass(0, runtime->GetDefaultProperties(), *context, shader, passIndex);
            // ApplyPass may give no bindings; there is then nothing to draw with.
            if (haveVertices && bindings != nullptr)
                vbo->DrawChunk(chunk, *bindings, bindings->channelMask, declaration, nullptr, 0);
        }
    }

    // The loop leaves variants only with continue, so this restore is reached in every case once
    // the state has been changed. It comes before EndFrame.
    context->keywords = savedKeywords;
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    if (beganFrame)
        device.EndFrame();
}
