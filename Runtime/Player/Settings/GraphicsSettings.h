#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// A persistent pointer held by instance ID whose stored type is named by the
// class identifier and name: the settings name shaders and variant
// collections without depending on the shader classes above this layer.
template <int32_t ClassID>
struct GraphicsObjectReference
{
    int32_t instanceID = 0;

    // The live or loaded object; null when there is none or it is of another class.
    Object* Resolve() const;

    static const char* GetTypeString();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

using ShaderReference = GraphicsObjectReference<48>;
using ShaderVariantCollectionReference = GraphicsObjectReference<200>;

template <int32_t ClassID>
struct SerializeTraits<GraphicsObjectReference<ClassID>> : SerializeTraitsForPPtr<GraphicsObjectReference<ClassID>>
{
    static const char* GetTypeString() { return GraphicsObjectReference<ClassID>::GetTypeString(); }
};

// The shader of one built-in render-path lighting step. Stored as m_Mode then
// m_Shader.
struct BuiltinShaderSettings
{
    ShaderReference shader;
    int32_t mode = 1;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Shader switches of the player's platform.
struct PlatformShaderSettings
{
    bool useScreenSpaceShadows = false;

    static const char* GetTypeString() { return "PlatformShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum BuiltinShaderKind : int32_t
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
};

// The project-settings manager of context slot 6: the lighting shaders of the
// deferred render paths, the shaders every build contains, the variant
// collections prepared at graphics start-up and the screen-space shadow switch.
class GraphicsSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 30;

    using ShaderList = dynamic_array<ShaderReference>;
    using VariantCollectionList = dynamic_array<ShaderVariantCollectionReference>;

    explicit GraphicsSettings(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    // The three modes 1 and screen-space shadows off; shaders and lists stay.
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    // Kind 2 the legacy deferred entry, 1 the reflections entry, any other
    // value the deferred entry.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int kind);
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int kind) const;

    ShaderList& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    const ShaderList& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    VariantCollectionList& GetPreloadedShaders() { return m_PreloadedShaders; }
    const VariantCollectionList& GetPreloadedShaders() const { return m_PreloadedShaders; }
    bool GetUseScreenSpaceShadows() const { return m_ShaderSettings.useScreenSpaceShadows; }
    void SetUseScreenSpaceShadows(const bool use) { m_ShaderSettings.useScreenSpaceShadows = use; }

    // Prepares every preloaded variant collection that resolves, in order,
    // through the installed preparation (none installed: nothing).
    void PreloadShaderVariants() const;

    static void RegisterClassInfo();

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    ShaderList m_AlwaysIncludedShaders;
    VariantCollectionList m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

// Installed by the shader layer: prepares the variants of one collection.
using PrepareShaderVariantsFunction = void (*)(Object& collection);
void SetPrepareShaderVariantsFunction(PrepareShaderVariantsFunction function);

// The manager in context slot 6, or null.
GraphicsSettings* GetGraphicsSettingsPtr();
