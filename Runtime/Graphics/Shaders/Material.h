#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/DerozPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Names/NamedObject.h"

class GenericSlowGarbageCollector;
class Shader;
class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;

// The render-ready state of a material, shared with the render thread and
// jobs by reference count. The owner copies it before changing it while
// anyone else holds a reference.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : uint8_t
    {
        kFlagPropertiesRedirected = 1 << 0,
        kFlagBuilt = 1 << 1,
        kFlagHashesStale = 1 << 2,
    };

    SharedMaterialData() = default;
    // Everything but the reference count, which starts at 1.
    SharedMaterialData(const SharedMaterialData& other);

    void Release() { ThreadSharedObject::Release(MemoryLabel::Material); }
    bool IsBuilt() const { return (flags & kFlagBuilt) != 0; }

    Shader* shader = nullptr;
    ShaderPropertySheet sheet{MemoryLabel::Material};
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash = 0;
    uint32_t stateHash = 0;
    uint8_t flags = 0;
};

namespace Deroz
{
// A shader with saved property values, keywords, tags and a render queue
// (class 21). Main thread.
class Material : public NamedObject
{
public:
    static constexpr int32_t kClassID = 21;
    static constexpr int32_t kProceduralMaterialClassID = 185;

    explicit Material(MemoryLabel label);
    ~Material() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;
    DECLARE_OBJECT_TRANSFERS;

    // --- Creation
    // A material made at run time: new instance ID, reset, set up with the mode.
    static Material* CreateMaterialObject(int mode, MemoryLabel label);
    static Material* CreateWithShader(Shader* shader, int hideFlags);
    static Material* CreateCopy(const Material& source, int hideFlags);
    // The material itself when the renderer owns it, else a copy owned by it,
    // named with " (Instance)". A null material stands for the default
    // standard material.
    static Material* InstantiateForRenderer(Material* material, const Object& renderer, bool allowInEditMode);
    static Material* GetDefaultMaterial();
    static Material* GetDefaultStandardMaterial();
    // Shut-down: forgets the two default materials.
    static void CleanupClass();

    // --- Shader
    // The shader, or the error shader when none is set.
    Shader* GetShader() const;
    int32_t GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    // Keeps the saved values: those the new shader declares come back.
    void SetShader(Shader* shader);
    int GetPassCount();
    int GetActualRenderQueue() const;
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // The value ID of the tag, -1 when the material has none.
    int32_t GetTag(int32_t tag) const;
    void SetTag(int32_t tag, int32_t value) { m_StringTagMap[tag] = value; }

    // --- Properties (colours in gamma space)
    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    ColorRGBAf GetColor(FastPropertyName name);
    void SetTexture(FastPropertyName name, Texture* texture);
    Texture* GetTexture(FastPropertyName name) const;
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    bool HasProperty(FastPropertyName name);

    // --- Keywords
    void EnableKeyword(const char* keyword);
    void DisableKeyword(const char* keyword);
    const EngineString& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetKeywordSet();

    // --- Passes
    // Pass index and subshader index are not checked here.
    const VertexChannelBindings* SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex);
    const VertexChannelBindings* ApplyMaterialPass(ShaderLab::Pass& pass, ShaderPassContext& context, Shader* shader,
                                                   int passIndex);

    // --- Shared data
    // Built and up to date; the caller holds one more reference.
    SharedMaterialData* AcquireSharedMaterialData();
    // Built; the material keeps its reference.
    SharedMaterialData& GetSharedMaterialData();
    const SharedMaterialData* PeekSharedMaterialData() const { return m_SharedData; }

    DerozPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const DerozPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    int32_t GetOwnerRenderer() const { return m_OwnerRenderer; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }

    // Marks the shader and every saved texture as reachable.
    void MarkDependenciesReachable(GenericSlowGarbageCollector& collector) const;
    // The unused-asset collector marks materials through the above.
    static void InstallCollectorHook();

    void BuildProperties();
    void UpdateStateHashes();
    void ClearProperties();

    static void RegisterClassInfo();

    // Copies a material of another class (procedural materials) for
    // InstantiateForRenderer; installed by the library of that class.
    using CloneHook = Material* (*)(const Material& source);
    static void SetProceduralCloneHook(CloneHook hook);

protected:
    // Copies the shared data when anyone else holds it.
    void UnshareMaterialData();

private:
    SharedMaterialData& EnsureSharedData();
    void EnsureBuilt();
    void NotifyPropertyChanged(FastPropertyName name);
    void MarkStateHashesStale();
    void RecordShader();
    void CopySettingsFrom(const Material& source);
    void CompleteSavedPropertiesForWrite();
    void SetKeyword(const char* keyword, bool enabled);

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue;
    int32_t m_OwnerRenderer;
    DerozPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    uint32_t m_LightmapFlags;
    SharedMaterialData* m_SharedData;
    ShaderLab::TagMap m_StringTagMap;
};
} // namespace Deroz
