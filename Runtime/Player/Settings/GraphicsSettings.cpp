#include "Runtime/Player/Settings/GraphicsSettings.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kGraphicsSettingsVersion = 5;

PrepareShaderVariantsFunction gPrepareShaderVariants = nullptr;
} // namespace

template <int32_t ClassID>
Object* GraphicsObjectReference<ClassID>::Resolve() const
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = LoadPersistentObject(instanceID);
    return CheckPersistentPointerTarget(object, ClassID);
}

template <int32_t ClassID>
const char* GraphicsObjectReference<ClassID>::GetTypeString()
{
    if constexpr (ClassID == 48)
        return "PPtr<Shader>";
    else
        return "PPtr<ShaderVariantCollection>";
}

template struct GraphicsObjectReference<48>;
template struct GraphicsObjectReference<200>;

template <class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(mode, "m_Mode");
    transfer.Transfer(shader, "m_Shader");
}

template <class TransferFunction>
void PlatformShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
    transfer.Align();
}

GraphicsSettings::GraphicsSettings(const MemoryLabel label)
    : GlobalGameManager(label), m_AlwaysIncludedShaders(MemoryLabel::Renderer),
      m_PreloadedShaders(MemoryLabel::Renderer)
{
}

void GraphicsSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Deferred.mode = 1;
    m_DeferredReflections.mode = 1;
    m_LegacyDeferred.mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(const int kind)
{
    if (kind == kBuiltinShaderLegacyDeferred)
        return m_LegacyDeferred;
    if (kind == kBuiltinShaderDeferredReflections)
        return m_DeferredReflections;
    return m_Deferred;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(const int kind) const
{
    return const_cast<GraphicsSettings*>(this)->GetBuiltinShaderSettings(kind);
}

void GraphicsSettings::PreloadShaderVariants() const
{
    if (gPrepareShaderVariants == nullptr)
        return;
    for (const ShaderVariantCollectionReference& reference : m_PreloadedShaders)
    {
        if (Object* const collection = reference.Resolve())
            gPrepareShaderVariants(*collection);
    }
}

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}

IMPLEMENT_OBJECT_TRANSFERS(GraphicsSettings, "GraphicsSettings", kGraphicsSettingsVersion)

void GraphicsSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "GraphicsSettings", sizeof(GraphicsSettings),
                          &ProduceObject<GraphicsSettings>, false);
}

void SetPrepareShaderVariantsFunction(const PrepareShaderVariantsFunction function)
{
    gPrepareShaderVariants = function;
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerPointerFromContext(kGraphicsSettings));
}
