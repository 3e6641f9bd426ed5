/*
 * Supplies the material for drawing GUI textures through two hooks that work in order. The prepare
 * hook picks the caller's material or a shared built-in one, binds the texture and its scale,
 * records the material's instance ID and returns the pass count. The pass hook finds the material
 * again through that ID and sets one of its passes. Both IDs live in file-level variables, so a
 * later prepare redirects the passes that follow it, and replacing the shader lookup clears them.
 */
#include "Runtime/Graphics/Cameras/GUITextureMaterial.h"

#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

namespace
{
constexpr int kGUITextureMaterialHideFlags = 61;

GUITextureShaderLookup gGUITextureShaderLookup = nullptr;
// By instance identifier: the material may be destroyed with the objects.
int32_t gGUITextureMaterialID = 0;
// The material prepare chose, for the passes that follow.
int32_t gPreparedMaterialID = 0;

Shader* LoadGUITextureShader()
{
    // An installed lookup has the last word: when it returns null, the built-in resource is not
    // tried.
    if (gGUITextureShaderLookup != nullptr)
        return gGUITextureShaderLookup();
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    Object* const object =
        resources != nullptr ? resources->GetResource(Shader::kClassID, "Internal-GUITexture.shader") : nullptr;
    return object != nullptr && object->IsDerivedFromClass(Shader::kClassID) ? static_cast<Shader*>(object) : nullptr;
}

Deroz::Material* MaterialFromID(const int32_t instanceID)
{
    Object* const object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    // An ID lookup yields a plain Object, so the class is checked before the downcast; a mismatch
    // counts as no material.
    return object != nullptr && object->IsDerivedFromClass(Deroz::Material::kClassID)
               ? static_cast<Deroz::Material*>(object)
               : nullptr;
}

Deroz::Material* GetGUITextureMaterial()
{
    if (Deroz::Material* const existing = MaterialFromID(gGUITextureMaterialID))
        return existing;
    Shader* const shader = LoadGUITextureShader();
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kGUITextureMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again.
    gGUITextureMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

FastPropertyName MainTexProperty()
{
    FastPropertyName name;
    name.index = FastPropertyName::InternName("_MainTex");
    return name;
}

// A texture the device pads to powers of two shows only its data: the scale
// maps (0, 1) onto the data part, at the mip level the master limit starts at.
Vector2f PaddedTextureScale(const Texture& texture)
{
    // Clearing the lowest set bit leaves zero just for powers of two: 64 & 63 is 0, while 100 & 99
    // is 96.
    const auto isPowerOfTwo = [](const int value) { return value > 0 && (value & (value - 1)) == 0; };
    const int dataWidth = texture.GetDataWidth();
    const int dataHeight = texture.GetDataHeight();
    const int deviceWidth = texture.GetGLWidth();
    const int deviceHeight = texture.GetGLHeight();
    const bool padded = dataWidth != deviceWidth || dataHeight != deviceHeight;
    if (texture.GetDimension() != kTexDim2D || (isPowerOfTwo(dataWidth) && isPowerOfTwo(dataHeight)) || !padded ||
        texture.GetLightmapFormat() == Texture::kLightmapFormatNoRescale)
        return Vector2f(1.0f, 1.0f);
    const int limit = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    // Both sizes are shifted before the division, so the rounding of smaller mip levels is
    // included: data 101 on device 128 gives 101/128 at limit 0 but 50/64 at limit 1. A device
    // size shifted down to 0 gives scale 1 instead of a division by zero.
    const auto ratio = [limit](const int data, const int device)
    {
        const int divisor = device >> limit;
        return divisor < 1 ? 1.0f : float(data >> limit) / float(divisor);
    };
    return Vector2f(ratio(dataWidth, deviceWidth), ratio(dataHeight, deviceHeight));
}

int PrepareGUITextureMaterial(Deroz::Material* const given, Texture& texture)
{
    Deroz::Material* const guiMaterial = GetGUITextureMaterial();
    Deroz::Material* const material = given != nullptr ? given : guiMaterial;
    // Recorded as 0 when there is no material, so a failed prepare does not leave later passes on
    // the previous one.
    gPreparedMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    if (material == nullptr)
        return 0;
    const FastPropertyName mainTex = MainTexProperty();
    material->SetTexture(mainTex, &texture);
    material->SetTextureScaleAndOffset(mainTex, PaddedTextureScale(texture), Vector2f(0.0f, 0.0f));
    return material->GetPassCount();
}

const VertexChannelBindings* SetGUITexturePass(Deroz::Material*, const int pass)
{
    // The material argument is ignored; the one recorded by the last prepare is used, looked up
    // afresh because it may be gone by now.
    Deroz::Material* const material = MaterialFromID(gPreparedMaterialID);
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (material == nullptr || context == nullptr)
        return nullptr;
    Shader* const shader = material->GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The pass must lie within the active subshader, the same one whose index goes to SetPass
    // below.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || pass < 0 ||
        pass >= runtime->GetActiveSubShader().GetPassCount())
        return nullptr;
    return material->SetPass(pass, *context, runtime->activeSubShader);
}
} // namespace

void InstallGUITextureMaterialHooks()
{
    SetGUITextureMaterialHooks(GUITextureMaterialHooks{&PrepareGUITextureMaterial, &SetGUITexturePass});
}

void SetGUITextureShaderLookup(const GUITextureShaderLookup lookup)
{
    // With both IDs at 0, the next prepare builds its material from the new lookup, and a pass
    // requested before that returns null.
    gGUITextureShaderLookup = lookup;
    gGUITextureMaterialID = 0;
    gPreparedMaterialID = 0;
}
