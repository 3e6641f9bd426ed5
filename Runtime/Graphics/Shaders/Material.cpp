/*
 * Keeps a material in two forms: serialized state (shader reference, keyword string, tags, saved
 * properties) and a reference-counted SharedMaterialData block with the sheet, keyword set and
 * hashes used for drawing. BuildProperties derives the block's sheet from the shader's defaults
 * and the saved properties, on demand through EnsureBuilt. Others may hold the block after
 * AcquireSharedMaterialData, so code that changes it calls UnshareMaterialData first and reads
 * m_SharedData again afterwards. Property setters write both forms and may mark the hashes stale;
 * UpdateStateHashes recomputes them before the block is acquired or a pass is applied.
 */
#include "Runtime/Graphics/Shaders/Material.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPassState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

namespace
{
// Object set-up mode of materials made at run time.
constexpr int kRuntimeCreationMode = 4;
// Hide and do not save, for the two default materials.
constexpr int kDefaultMaterialHideFlags = 61;
constexpr uint32_t kDefaultLightmapFlags = 5;

Deroz::Material* gDefaultMaterial = nullptr;
// Null until SetProceduralCloneHook is called; InstantiateForRenderer then makes an ordinary
// material instead.
Deroz::Material::CloneHook gProceduralCloneHook = nullptr;
Deroz::Material* gDefaultStandardMaterial = nullptr;

using StoredTagMap = SerializedMap<SerializedPair<EngineString, EngineString>, MemoryLabel::TempAlloc>;

// Converts the reference to a plain pointer without the error shader fallback of GetShader, so
// callers can tell a missing shader from a replaced one.
Shader* DereferenceShader(const PPtr<Shader>& shader)
{
    return shader;
}

// Returns false for objects that are not materials, so the caller knows that nothing was marked.
bool MarkMaterialDependencies(const Object& object, GenericSlowGarbageCollector& collector)
{
    const Deroz::Material* const material = dynamic_cast<const Deroz::Material*>(&object);
    if (material == nullptr)
        return false;
    material->MarkDependenciesReachable(collector);
    return true;
}

// Returns null while there is no default pass context; the hash and device state calls then get a
// null global sheet.
const ShaderPropertySheet* DefaultGlobalSheet()
{
    const ShaderPassContext* const context = GetDefaultPassContextPtr();
    return context != nullptr ? &context->properties : nullptr;
}
} // namespace

// The base is default-constructed, not copied, so the new block does not take over the source's
// reference count. The flags are copied, so a built or stale source gives a built or stale copy.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObject(), shader(other.shader), sheet(other.sheet, MemoryLabel::Material), keywords(other.keywords),
      shadowCasterHash(other.shadowCasterHash), stateHash(other.stateHash), flags(other.flags)
{
}

namespace Deroz
{
Material::Material(const MemoryLabel label)
    : NamedObject(label), m_CustomRenderQueue(-1), m_OwnerRenderer(0), m_LightmapFlags(kDefaultLightmapFlags),
      m_SharedData(nullptr)
{
}

Material::~Material()
{
    // PrepareForDelete also releases the block and sets the pointer to null, so this covers a
    // material destroyed without that call and never releases twice.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    // The saved maps must be complete before any field is written, as m_SavedProperties goes out
    // last in this same call.
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        CompleteSavedPropertiesForWrite();
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Align();
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    StoredTagMap tags;
    if (transfer.IsWriting())
    {
        for (const std::pair<const int32_t, int32_t>& tag : m_StringTagMap)
        {
            SerializedPair<EngineString, EngineString> pair;
            // Tag ids come from a run-time registry, so the names are stored instead of the
            // numbers.
            pair.first = ShaderTagRegistry::GetName(tag.first);
            pair.second = ShaderTagRegistry::GetName(tag.second);
            tags.push_back(std::move(pair));
        }
        // The map is ordered by id; sorting by name makes the written order independent of the
        // order in which the tags were registered.
        std::sort(tags.begin(), tags.end(),
                  [](const auto& a, const auto& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    }
    // Tags hold strings and no object references, so remapping has nothing to visit in them.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        transfer.Transfer(tags, "stringTagMap");
    if (transfer.IsReading())
    {
        // Reading replaces the tags. The assignment through operator[] lets the last of repeated
        // names win, unlike the saved properties, where the first wins.
        m_StringTagMap.clear();
        for (const SerializedPair<EngineString, EngineString>& pair : tags)
            m_StringTagMap[ShaderTagRegistry::GetOrCreate(pair.first.c_str())] =
                ShaderTagRegistry::GetOrCreate(pair.second.c_str());
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_OBJECT_TRANSFERS(Material, "Material", 6)

void Material::RegisterClassInfo()
{
    // The base class is registered first because the registration below refers to its class id;
    // the check avoids registering it twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Material", sizeof(Material), &ProduceObject<Material>,
                          false);
}

// --- Shared data

SharedMaterialData& Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = NewWithLabel<SharedMaterialData>(MemoryLabel::Material);
    return *m_SharedData;
}

// Copy on write: gives this material a block of its own before a change. If a holder acquired the
// block, the count is 2; the next SetFloat copies it, drops the old block to 1 and writes to the
// copy, while the holder still sees the old values.
void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before Release, because once this reference is gone another holder could
    // drop the last one and destroy the source.
    SharedMaterialData* const copy = NewWithLabel<SharedMaterialData>(MemoryLabel::Material, *m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

void Material::RecordShader()
{
    UnshareMaterialData();
    EnsureSharedData().shader = DereferenceShader(m_Shader);
}

// A build that finds no usable shader leaves the block unbuilt or missing, so the next call tries
// again. Callers still go through EnsureSharedData for a block to work with.
void Material::EnsureBuilt()
{
    if (m_SharedData == nullptr || !m_SharedData->IsBuilt())
        BuildProperties();
}

SharedMaterialData& Material::GetSharedMaterialData()
{
    EnsureBuilt();
    return EnsureSharedData();
}

// Returns the block with one reference added for the caller, who must release it. Stale hashes are
// brought up to date first, since a later change by this material goes to a copy and would not
// reach the holder.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    SharedMaterialData& data = EnsureSharedData();
    if ((data.flags & SharedMaterialData::kFlagHashesStale) != 0)
        UpdateStateHashes();
    // UpdateStateHashes may have replaced the block, so the member is used here and not the
    // reference taken above.
    m_SharedData->Retain();
    return m_SharedData;
}

// --- Building

void Material::BuildProperties()
{
    Shader* const shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const ShaderLab::RuntimeShader& runtime = *shader->GetRuntimeShader();
    UnshareMaterialData();
    SharedMaterialData& data = EnsureSharedData();
    if (const ShaderPropertySheet* const defaults = runtime.GetDefaultProperties())
    {
        data.sheet.CopyFrom(*defaults);
        m_SavedProperties.AddNewShaderProperties(*defaults);
    }
    else
        data.sheet.Clear(false);
    // Must follow the copy of the defaults, which would otherwise overwrite the saved values.
    m_SavedProperties.AssignDefinedPropertiesTo(data.sheet);
    // Records the assigned shader, which can be null even though the sheet was built from the
    // error shader.
    data.shader = DereferenceShader(m_Shader);
    // The flag has to be set before the hashes are computed, because UpdateStateHashes stops early
    // on an unbuilt block.
    data.flags |= SharedMaterialData::kFlagBuilt;
    UpdateStateHashes();
}

void Material::UpdateStateHashes()
{
    UnshareMaterialData();
    SharedMaterialData& data = EnsureSharedData();
    // The stale flag is cleared and both hashes are zeroed before the early return, so a material
    // without an assigned shader keeps hashes of 0 and is not recomputed on each use.
    data.flags &= uint8_t(~SharedMaterialData::kFlagHashesStale);
    data.shadowCasterHash = 0;
    data.stateHash = 0;
    Shader* const shader = DereferenceShader(m_Shader);
    if (shader == nullptr || !data.IsBuilt() || shader->GetRuntimeShader() == nullptr)
        return;
    ShaderLab::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const ShaderPropertySheet* const global = DefaultGlobalSheet();
    if (ShaderLab::Pass* const caster = shader->GetShaderShadowCasterPass())
        data.shadowCasterHash = caster->ComputeValuesHash(data.keywords, &data.sheet, global);
    data.stateHash = uint32_t(ComputeStateValuesHash(runtime.statePropertyNames, &data.sheet, global));
    // Device states are prepared under the same hash, sheet and global values; ApplyMaterialPass
    // later hands this hash to the pass.
    runtime.PrepareDeviceStates(int32_t(data.stateHash), &data.sheet, global);
}

// Defers the work: several changes in a row set one flag, and the hashes are computed once at the
// next acquire or pass. Without a block there are no hashes to invalidate.
void Material::MarkStateHashesStale()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->flags |= SharedMaterialData::kFlagHashesStale;
}

// Called after a property was written. The hashes become stale only if the name feeds one of them,
// so changing a value that neither uses costs no recomputation.
void Material::NotifyPropertyChanged(const FastPropertyName name)
{
    Shader* const shader = DereferenceShader(m_Shader);
    if (shader == nullptr || m_SharedData == nullptr || !m_SharedData->IsBuilt())
        return;
    UnshareMaterialData();
    m_SharedData->shader = shader;
    bool affectsState = false;
    if (const ShaderLab::Pass* const caster = shader->GetShaderShadowCasterPass())
    {
        const SortedIntVector& names = caster->programPropertyNames;
        // binary_search relies on the pass keeping its names sorted; the state names below are
        // searched one by one and need no order.
        affectsState = std::binary_search(names.begin(), names.end(), name.index);
    }
    if (!affectsState && shader->GetRuntimeShader() != nullptr)
    {
        const dynamic_array<int32_t>& names = shader->GetRuntimeShader()->statePropertyNames;
        affectsState = std::find(names.begin(), names.end(), name.index) != names.end();
    }
    if (affectsState)
        m_SharedData->flags |= SharedMaterialData::kFlagHashesStale;
}

// Empties the sheet and drops the built flag, so the next EnsureBuilt refills it. Keywords and
// saved properties are left alone.
void Material::ClearProperties()
{
    UnshareMaterialData();
    SharedMaterialData& data = EnsureSharedData();
    data.sheet.Clear(false);
    data.flags &= uint8_t(~SharedMaterialData::kFlagBuilt);
}

void Material::CompleteSavedPropertiesForWrite()
{
    // A built block means that BuildProperties has already merged the defaults into the saved
    // maps.
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        return;
    // The error shader is not used as a fallback here, so a missing shader adds none of its
    // properties to the written data.
    Shader* const shader = DereferenceShader(m_Shader);
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr &&
        shader->GetRuntimeShader()->GetDefaultProperties())
        m_SavedProperties.AddNewShaderProperties(*shader->GetRuntimeShader()->GetDefaultProperties());
}

// --- Life cycle

void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    ClearProperties();
    // Saved values must go before the rebuild, or BuildProperties would put them back into the
    // sheet.
    m_SavedProperties.Clear();
    RecordShader();
    if (DereferenceShader(m_Shader) == nullptr && GetErrorShader() == nullptr)
        return;
    // RecordShader has just ensured the block, so the pointer is not null here.
    m_SharedData->keywords.FromString(m_ShaderKeywords.c_str());
    BuildProperties();
}

void Material::PostLoadSetup(const int mode)
{
    NamedObject::PostLoadSetup(mode);
    UnshareMaterialData();
    // Keywords are parsed before the build because the shadow caster hash computed there depends
    // on them; ClearProperties does not reset them.
    EnsureSharedData().keywords.FromString(m_ShaderKeywords.c_str());
    ClearProperties();
    BuildProperties();
}

void Material::PrepareForDelete()
{
    NamedObject::PrepareForDelete();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

int Material::GetRuntimeMemorySize() const
{
    int size = NamedObject::GetRuntimeMemorySize();
    // The block is counted in full even while another holder shares it.
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        size += int(m_SharedData->sheet.GetFlatSize()) + int(sizeof(SharedMaterialData));
    return size;
}

// --- Creation

Material* Material::CreateMaterialObject(const int mode, const MemoryLabel label)
{
    // The first label is for the allocation, the second is passed to the constructor.
    Material* const material = NewWithLabel<Material>(label, label);
    Object::AssignNewInstanceID(material);
    material->Reset();
    material->PostLoadSetup(mode);
    return material;
}

Material* Material::CreateWithShader(Shader* const shader, const int hideFlags)
{
    Material* const material = CreateMaterialObject(kRuntimeCreationMode, MemoryLabel::BaseObject);
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    // CreateMaterialObject has already set the material up without an assigned shader, so the
    // sheet must be built again after the shader is set.
    material->m_Shader = shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateCopy(const Material& source, const int hideFlags)
{
    Material* const material = CreateMaterialObject(kRuntimeCreationMode, MemoryLabel::BaseObject);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->RecordShader();
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    // Comes last because the build above hashed the keywords of a fresh material; CopySettingsFrom
    // parses the source's keywords and marks those hashes stale.
    material->CopySettingsFrom(source);
    return material;
}

void Material::CopySettingsFrom(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_StringTagMap = source.m_StringTagMap;
    m_LightmapFlags = source.m_LightmapFlags;
    UnshareMaterialData();
    EnsureSharedData().keywords.FromString(m_ShaderKeywords.c_str());
    MarkStateHashesStale();
}

// Returns a material that belongs to the renderer, and copies only when needed. For a renderer
// with id 120 the first call stamps the copy with 120, and passing that copy in again returns it
// unchanged.
Material* Material::InstantiateForRenderer(Material* material, const Object& renderer, const bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultStandardMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRenderer == renderer.GetInstanceID())
        return material;
    // The message does not stop the call; the copy is still made.
    if (!allowInEditMode && !IsGameRunning())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          renderer.GetInstanceID());
    // Building the source first lets the copy take over a filled sheet and completed saved
    // properties.
    material->EnsureBuilt();
    Material* copy = nullptr;
    if (material->GetClassID() == kProceduralMaterialClassID && gProceduralCloneHook != nullptr)
        copy = gProceduralCloneHook(*material);
    if (copy == nullptr)
        copy = CreateMaterialObject(kRuntimeCreationMode, MemoryLabel::BaseObject);
    EngineString name(material->GetName());
    // The suffix is added on each copy: "Wood" becomes "Wood (Instance)", and copying that for
    // another renderer gives "Wood (Instance) (Instance)".
    name += " (Instance)";
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRenderer = renderer.GetInstanceID();
    // The block made during creation is released before it is replaced by a private copy of the
    // source's block, so later changes to either material do not reach the other's sheet.
    if (copy->m_SharedData != nullptr)
        copy->m_SharedData->Release();
    copy->m_SharedData = material->m_SharedData != nullptr
                             ? NewWithLabel<SharedMaterialData>(MemoryLabel::Material, *material->m_SharedData)
                             : nullptr;
    copy->CopySettingsFrom(*material);
    // Assigning the whole set also removes properties that creation had added to the new material.
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// Marks the shader and saved textures by instance id, without resolving the references to objects.
void Material::MarkDependenciesReachable(GenericSlowGarbageCollector& collector) const
{
    collector.MarkInstanceIDAsReachable(m_Shader.GetInstanceID());
    for (const auto& env : m_SavedProperties.GetTexEnvsMap())
        collector.MarkInstanceIDAsReachable(env.second.texture.GetInstanceID());
}

void Material::InstallCollectorHook()
{
    SetMaterialDependencyMarker(&MarkMaterialDependencies);
}

void Material::SetProceduralCloneHook(const CloneHook hook)
{
    gProceduralCloneHook = hook;
}

Material* Material::GetDefaultMaterial()
{
    // Created on first use and then reused. It has no shader assigned, so GetShader gives the
    // error shader for it.
    if (gDefaultMaterial == nullptr)
        gDefaultMaterial = CreateWithShader(nullptr, kDefaultMaterialHideFlags);
    return gDefaultMaterial;
}

Material* Material::GetDefaultStandardMaterial()
{
    if (gDefaultStandardMaterial == nullptr)
    {
        ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        if (shader == nullptr)
            shader = GetErrorShader();
        // The choice is cached, so a fallback to the error shader lasts until CleanupClass resets
        // the pointer.
        gDefaultStandardMaterial = CreateWithShader(shader, kDefaultMaterialHideFlags);
    }
    return gDefaultStandardMaterial;
}

// Forgets the default materials without deleting them; a later request creates new ones.
void Material::CleanupClass()
{
    gDefaultMaterial = nullptr;
    gDefaultStandardMaterial = nullptr;
}

// --- Shader

Shader* Material::GetShader() const
{
    Shader* const shader = DereferenceShader(m_Shader);
    return shader != nullptr ? shader : GetErrorShader();
}

// Saved properties are kept, so a float of 0.8 saved under the old shader carries over if the new
// one declares the same name as a float. The custom queue returns to -1, which means the shader's
// own queue.
void Material::SetShader(Shader* const shader)
{
    m_Shader = shader;
    BuildProperties();
    m_CustomRenderQueue = -1;
}

int Material::GetPassCount()
{
    Shader* const shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr ||
        shader->GetRuntimeShader()->GetSubShaderCount() == 0)
        return 0;
    return shader->GetRuntimeShader()->GetActiveSubShader().GetPassCount();
}

int Material::GetActualRenderQueue() const
{
    // Zero counts as a custom queue; negative values defer to the shader. With -1 and a shader
    // queue of 3000 the result is 3000, with 0 it is 0.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* const shader = GetShader();
    return shader != nullptr && shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->queue : 2000;
}

// Looks at this material's own tags and does not consult the shader; -1 means not set.
int32_t Material::GetTag(const int32_t tag) const
{
    const ShaderLab::TagMap::const_iterator found = m_StringTagMap.find(tag);
    return found != m_StringTagMap.end() ? found->second : -1;
}

// --- Properties

void Material::SetFloat(const FastPropertyName name, const float value)
{
    // The saved value is updated before EnsureBuilt, so a build started there already uses it. An
    // entry that does not exist is not created here.
    DerozPropertySheet::FloatMap& floats = m_SavedProperties.GetFloatsMap();
    if (const auto found = floats.find(name.index); found != floats.end())
        found->second = value;
    EnsureBuilt();
    // Unsharing must come between the build and the write, or another holder of the block would
    // see the change.
    UnshareMaterialData();
    EnsureSharedData().sheet.SetFloat(name, false, value);
    NotifyPropertyChanged(name);
}

// Scans the floats of the sheet, building it first if needed, and returns 0 for a name that is not
// there.
float Material::GetFloat(const FastPropertyName name)
{
    SharedMaterialData& data = GetSharedMaterialData();
    for (int i = data.sheet.GetKindBegin(kShaderPropFloat); i < data.sheet.GetKindEnd(kShaderPropFloat); ++i)
        if (data.sheet.GetName(i) == name)
            return data.sheet.GetFloatAt(i);
    return 0.0f;
}

void Material::SetColor(const FastPropertyName name, const ColorRGBAf& color)
{
    DerozPropertySheet::ColorMap& colors = m_SavedProperties.GetColorsMap();
    if (const auto found = colors.find(name.index); found != colors.end())
        found->second = color;
    EnsureBuilt();
    UnshareMaterialData();
    EnsureSharedData().sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false);
    NotifyPropertyChanged(name);
}

ColorRGBAf Material::GetColor(const FastPropertyName name)
{
    SharedMaterialData& data = GetSharedMaterialData();
    for (int i = data.sheet.GetKindBegin(kShaderPropVector); i < data.sheet.GetKindEnd(kShaderPropVector); ++i)
    {
        if (data.sheet.GetName(i) == name)
        {
            const Vector4f value = data.sheet.GetVectorAt(i);
            return ColorRGBAf{value.x, value.y, value.z, value.w};
        }
    }
    // An unknown name gives zero in all components, alpha included.
    return ColorRGBAf{0, 0, 0, 0};
}

void Material::SetTexture(const FastPropertyName name, Texture* const texture)
{
    DerozPropertySheet::TexEnvMap& envs = m_SavedProperties.GetTexEnvsMap();
    if (const auto found = envs.find(name.index); found != envs.end())
        found->second.texture = texture;
    Shader* const shader = DereferenceShader(m_Shader);
    // Without an assigned and loaded shader the sheet is not touched, and the texture goes to an
    // existing saved entry alone.
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        EnsureBuilt();
        UnshareMaterialData();
        EnsureSharedData().sheet.SetTexture(name, texture);
    }
    NotifyPropertyChanged(name);
}

// Reads the saved entry and not the sheet, so unlike GetFloat it can be const and does not start a
// build.
Texture* Material::GetTexture(const FastPropertyName name) const
{
    const DerozPropertySheet::TexEnvMap& envs = m_SavedProperties.GetTexEnvsMap();
    const auto found = envs.find(name.index);
    return found != envs.end() ? static_cast<Texture*>(found->second.texture) : nullptr;
}

void Material::SetTextureScaleAndOffset(const FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    DerozPropertySheet::TexEnvMap& envs = m_SavedProperties.GetTexEnvsMap();
    if (const auto found = envs.find(name.index); found != envs.end())
    {
        found->second.scale = scale;
        found->second.offset = offset;
    }
    EnsureBuilt();
    UnshareMaterialData();
    EnsureSharedData().sheet.SetTextureScaleAndOffset(name, scale, offset);
    NotifyPropertyChanged(name);
}

bool Material::HasProperty(const FastPropertyName name)
{
    return GetSharedMaterialData().sheet.HasProperty(name);
}

// --- Keywords

void Material::SetKeyword(const char* const keyword, const bool enabled)
{
    UnshareMaterialData();
    SharedMaterialData& data = EnsureSharedData();
    const int index = ShaderKeywordRegistry::GetOrCreate(keyword);
    // An unchanged keyword returns here, which avoids rewriting the string and recomputing the
    // hashes.
    if (data.keywords.IsEnabled(index) == enabled)
        return;
    if (enabled)
        data.keywords.Enable(index);
    else
        data.keywords.Disable(index);
    // The string is what gets serialized and copied, so it is rebuilt from the set to keep the two
    // in step.
    m_ShaderKeywords = data.keywords.ToString();
    MarkStateHashesStale();
}

void Material::EnableKeyword(const char* const keyword)
{
    SetKeyword(keyword, true);
}

void Material::DisableKeyword(const char* const keyword)
{
    SetKeyword(keyword, false);
}

// The reference points into the current block; do not keep it across a call that may unshare or
// release that block.
const ShaderKeywordSet& Material::GetKeywordSet()
{
    return EnsureSharedData().keywords;
}

// --- Passes

const VertexChannelBindings* Material::ApplyMaterialPass(ShaderLab::Pass& pass, ShaderPassContext& context,
                                                         Shader* const shader, const int passIndex)
{
    // The material's keywords are joined to the context's for this pass only. With A in the
    // context and B in the material the pass sees both, and the context has just A again
    // afterwards.
    const ShaderKeywordSet saved = context.keywords;
    EnsureBuilt();
    SharedMaterialData& data = EnsureSharedData();
    if ((data.flags & SharedMaterialData::kFlagHashesStale) != 0)
        UpdateStateHashes();
    // Goes through the member again, because UpdateStateHashes may have moved the material to a
    // new block.
    context.keywords |= m_SharedData->keywords;
    if (IsGfxDeviceAvailable())
        GetGfxDevice().AddSetPassCall();
    const VertexChannelBindings* const bindings =
        pass.ApplyPass(int32_t(m_SharedData->stateHash), &m_SharedData->sheet, context, shader, passIndex);
    context.keywords = saved;
    return bindings;
}

const VertexChannelBindings* Material::SetPass(const int passIndex, ShaderPassContext& context,
                                               const int subShaderIndex)
{
    // GetShader includes the fallback, so a material whose shader is missing draws with the error
    // shader; null is returned when that has no runtime shader either.
    Shader* const shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return nullptr;
    ShaderLab::Pass& pass = *shader->GetRuntimeShader()->GetSubShader(subShaderIndex).GetPass(passIndex);
    return ApplyMaterialPass(pass, context, shader, passIndex);
}
} // namespace Deroz
