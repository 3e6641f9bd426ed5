/*
 * Keeps a material with generated textures in step with its package, its inputs and the work
 * queued at the SubstanceSystem. PostLoadSetup links the package, fills one output record per
 * texture and, for some loading behaviours, queues a first generation. SetInput only stores a
 * value and marks it; RebuildTextures queues the work that uses it. m_Data holds the inputs,
 * outputs and flags these steps share, and ApplySnapshot merges a snapshot of that state back. A
 * clone starts with its source's texture list, which InstantiateTextures replaces with textures of
 * its own.
 */
#include "Runtime/Graphics/Shaders/Procedural/ProceduralMaterial.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kMaterialCreationMode = 4;

// BakeAndDiscard restricts a material only while the game runs; outside it, inputs can still be
// set and textures rebuilt.
bool IsBakeAndDiscardWhileRunning(const ProceduralMaterialData& data)
{
    return IsGameRunning() && data.GetBehavior() == LoadingBehavior::BakeAndDiscard;
}

// Callers pair this with kRegenerateAll in the material's flags, so that both the inputs and the
// material as a whole count as out of date.
void MarkAllInputsDirty(ProceduralMaterialData& data)
{
    for (SubstanceInput& input : data.inputs)
        input.flags |= SubstanceInputFlags::kDirty;
}
} // namespace

// --- Package asset

SubstanceArchive::SubstanceArchive(const MemoryLabel label) : NamedObject(label), m_Data(nullptr)
{
}

SubstanceArchive::~SubstanceArchive()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

// Creates the package data on first use, so the result is not null. The archive holds a reference
// until its destructor releases it.
SubstancePackageData* SubstanceArchive::GetPackageData()
{
    if (m_Data == nullptr)
        m_Data = NewWithLabel<SubstancePackageData>(MemoryLabel::Substance);
    return m_Data;
}

void SubstanceArchive::RegisterClassInfo()
{
    // The base class is registered first because the registration below names it as parent; the
    // test avoids registering it twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "SubstanceArchive", sizeof(SubstanceArchive),
                          &ProduceObject<SubstanceArchive>, false);
}

// --- Material

ProceduralMaterial::ProceduralMaterial(const MemoryLabel label)
    : Deroz::Material(label), m_PendingGenerations(0), m_Width(9), m_Height(9), m_GenerateMipmaps(true),
      m_AnimationUpdateRate(42), m_LastAnimationTime(0.0f), m_LoadGeneration(0)
{
    // Without a running system the load generation stays 0.
    if (SubstanceSystem* const system = GetSubstanceSystem())
        m_LoadGeneration = system->GetLoadCounter();
}

ProceduralMaterial::~ProceduralMaterial() = default;

template <class TransferFunction>
void ProceduralMaterial::TransferMaterialFlags(TransferFunction& transfer)
{
    transfer.Transfer(m_Data.flags, "m_Flags");
    if (transfer.IsReading())
    {
        // Derives a loading behaviour from the old flag bit before the next line masks the flags.
        // It must also precede the transfer of m_LoadingBehavior, so that a value read there
        // replaces this one.
        m_Data.loadingBehavior = int32_t(m_Data.flags & ProceduralFlags::kLegacyGenerateAtLoad);
        // What is loaded counts as not yet generated, so kRegenerateAll is set whatever the stored
        // flags say.
        m_Data.flags = (m_Data.flags & ~0xA0001u) | ProceduralFlags::kRegenerateAll;
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        m_Data.flags &= ~ProceduralFlags::kCacheOutOfDate;
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
}

// The order of the transfers is the stored layout, so fields cannot be moved freely. The base part
// comes first, which also makes the name available for the fallback at the end.
template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Deroz::Material::Transfer(transfer);
    bool maximumSizeOnly = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data of version 2 or older has a single size for both sides: an m_MaximumSize of 10
        // gives width 10 and height 10. Mipmaps are preset to true before their own transfer,
        // which may replace the value.
        maximumSizeOnly = transfer.IsStoredVersionAtMost(2);
        m_GenerateMipmaps = true;
    }
    if (maximumSizeOnly)
    {
        int32_t maximumSize = m_Width;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        m_Width = maximumSize;
        m_Height = maximumSize;
    }
    else
    {
        TRANSFER(m_Width);
        TRANSFER(m_Height);
    }
    TRANSFER(m_GenerateMipmaps);
    // The bool before this takes less than an aligned slot, so the stream is padded before the
    // texture list.
    transfer.Align();
    TRANSFER(m_Textures);
    TransferMaterialFlags(transfer);
    TRANSFER(m_SubstancePackage);
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    if (transfer.IsReading())
        for (SubstanceInput& input : m_Data.inputs)
            input.flags = (input.flags & ~0xCu) | SubstanceInputFlags::kDirty;
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    transfer.Align();
    TRANSFER(m_AnimationUpdateRate);
    transfer.Transfer(m_Data.hash, "m_Hash");
    // Runs on each transfer, not just on reading. When writing, the name has already gone out, so
    // a fallback taken here affects only the object in memory.
    if (m_Data.prototypeName.empty())
        m_Data.prototypeName = GetName();
}

IMPLEMENT_OBJECT_TRANSFERS(ProceduralMaterial, "ProceduralMaterial", 3)

void ProceduralMaterial::RegisterClassInfo()
{
    if (Object::FindClassInfo(Deroz::Material::kClassID) == nullptr)
        Deroz::Material::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Material::kClassID, "ProceduralMaterial", sizeof(ProceduralMaterial),
                          &ProduceObject<ProceduralMaterial>, false);
}

// Returns null, with an error, when the system is not running, so callers such as Clone must test
// the result. The instance ID is assigned before PostLoadSetup because that copies it into m_Data.
ProceduralMaterial* ProceduralMaterial::CreateObject(const int mode, const MemoryLabel label)
{
    if (GetSubstanceSystem() == nullptr)
    {
        ErrorString("ProceduralMaterial cannot be created: the procedural material system is not running");
        return nullptr;
    }
    ProceduralMaterial* const material = NewWithLabel<ProceduralMaterial>(label, label);
    Object::AssignNewInstanceID(material);
    material->Deroz::Material::Reset();
    material->PostLoadSetup(mode);
    return material;
}

// SetupOutputs must run before ResolveAlphaSources, which searches the records it fills, and
// before the IsUnusable test, since it can set kUnusable. A new material without textures
// therefore queues nothing.
void ProceduralMaterial::PostLoadSetup(const int mode)
{
    Deroz::Material::PostLoadSetup(mode);
    m_Data.instanceID = GetInstanceID();
    SetupOutputs();
    ResolveAlphaSources();
    SubstanceSystem* const system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    const LoadingBehavior behavior = GetLoadingBehavior();
    // The four listed behaviours skip the initial generation; any other queues one and counts it
    // as pending.
    if (behavior != LoadingBehavior::GenerateOnRequest && behavior != LoadingBehavior::GenerateOnRequestCached &&
        behavior != LoadingBehavior::KeepBakedData && behavior != LoadingBehavior::BakeAndDiscard && !IsUnusable())
    {
        m_PendingGenerations = 1;
        system->QueueSubstance(*this, false);
    }
    system->AddAnimated(*this);
}

// The link is released while the instance ID can still be used to unregister the material from the
// engine handle.
void ProceduralMaterial::PrepareForDelete()
{
    Deroz::Material::PrepareForDelete();
    ReleaseLinkedData();
    if (SubstanceSystem* const system = GetSubstanceSystem())
        if ((m_Data.flags & ProceduralFlags::kAnimated) != 0)
            system->RemoveAnimated(GetInstanceID());
}

void ProceduralMaterial::SetPackage(SubstanceArchive* const package)
{
    m_SubstancePackage = package;
}

SubstancePackageData* ProceduralMaterial::ResolvePackageData()
{
    SubstanceArchive* const archive = m_SubstancePackage;
    return archive != nullptr ? archive->GetPackageData() : nullptr;
}

// Rebuilds the image inputs and output records from the serialized references. Call it again
// whenever m_Textures changes, as InstantiateTextures does, because record j describes texture j.
void ProceduralMaterial::SetupOutputs()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= ProceduralFlags::kUnusable;
        return;
    }
    SubstancePackageData* const package = ResolvePackageData();
    if (package == nullptr)
    {
        m_SubstancePackage = nullptr;
        // Only BakeAndDiscard can go on without a package, as it does not need one to generate
        // from; any other behaviour makes the material unusable.
        if (GetLoadingBehavior() != LoadingBehavior::BakeAndDiscard)
        {
            m_Data.flags |= ProceduralFlags::kUnusable;
            return;
        }
    }
    m_Data.SetPackage(package);

    size_t image = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        // Image inputs get their own running index, separate from their place in the input list.
        // With internal types 0, 5, 1, 5 the inputs at 1 and 3 fill imageInputs[0] and
        // imageInputs[1].
        if (input.internalType != 5)
            continue;
        Texture2D* const texture = input.value.texture;
        // A reference that no longer resolves is emptied first, so that its old ID is not copied
        // into the image input.
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (m_Data.imageInputs.size() < image + 1)
            m_Data.imageInputs.resize(image + 1);
        m_Data.imageInputs[image].textureID = input.value.texture.GetInstanceID();
        ++image;
    }

    m_Data.outputs.resize(m_Textures.size());
    for (size_t j = 0; j < m_Textures.size(); ++j)
    {
        ProceduralTexture* const texture = m_Textures[j];
        // One missing texture makes the whole material unusable, so the remaining textures are not
        // visited.
        if (texture == nullptr)
        {
            m_Textures[j] = PPtr<ProceduralTexture>();
            m_Data.outputs[j] = ProceduralOutputRecord();
            m_Data.flags |= ProceduralFlags::kUnusable;
            break;
        }
        ProceduralOutputRecord& record = m_Data.outputs[j];
        record = texture->GetOutput();
        record.hasContent = texture->GetDataWidth() != 0;
        record.usageMode = texture->GetLightmapFormat();
        // An existing owner is kept: a clone that still lists its source's textures must not take
        // them over.
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

// Fills in the package half of alphaSourceUID from the first output whose type matches
// alphaSource. The package UID goes into the upper 32 bits and the lower half stays: UID 7 with
// lower half 3 gives 0x0000000700000003. Records that already have a package UID, or find no
// match, are left as they are.
void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralOutputRecord& record : m_Data.outputs)
    {
        if (record.alphaSource == 0 || record.GetAlphaPackageUID() != 0)
            continue;
        for (const ProceduralOutputRecord& source : m_Data.outputs)
        {
            if (source.type == record.alphaSource)
            {
                record.alphaSourceUID =
                    (uint64_t(source.GetPackageUID()) << 32) | (record.alphaSourceUID & 0xFFFFFFFFull);
                break;
            }
        }
    }
}

// Names take precedence over labels across the whole list: an input named "size" wins even if an
// earlier one carries that label. Returns null when neither matches.
SubstanceInput* ProceduralMaterial::FindInput(const char* const name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (EngineStringEquals(input.name, name))
            return &input;
    for (SubstanceInput& input : m_Data.inputs)
        if (EngineStringEquals(input.label, name))
            return &input;
    return nullptr;
}

bool ProceduralMaterial::CheckInputsSettable() const
{
    if (IsBakeAndDiscardWhileRunning(m_Data))
    {
        WarningStringObject(
            FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName()),
            GetInstanceID());
        return false;
    }
    return true;
}

// Ignores the call when the material is unusable or has no such input; only the BakeAndDiscard
// case logs a warning. No generation starts here, so the caller follows up with RebuildTextures.
void ProceduralMaterial::SetInput(const char* const name, const float x, const float y, const float z, const float w)
{
    if (!CheckInputsSettable() || IsUnusable())
        return;
    SubstanceInput* const input = FindInput(name);
    if (input == nullptr)
        return;
    const float value[4] = {x, y, z, w};
    SetInputValue(*input, value, 0);
}

void ProceduralMaterial::SetInputValue(SubstanceInput& input, const float value[4], const int32_t textureID)
{
    float components[4] = {value[0], value[1], value[2], value[3]};
    bool changed = false;
    int count = 0;
    if (input.type == 7 && !input.enumValues.empty())
    {
        // The value is truncated and must be one of the listed ones; otherwise the first item is
        // used. With items 1, 2 and 4, 2.9 becomes 2 and 3 becomes 1.
        const int32_t wanted = int32_t(components[0]);
        bool listed = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            listed = listed || item.value == wanted;
        components[0] = listed ? float(wanted) : float(input.enumValues.front().value);
        count = 1;
    }
    else
    {
        count = std::max(0, SubstanceInputComponentCount(input.internalType));
        const bool integer = IsIntegerInputType(input.internalType);
        const bool clamp = (input.flags & SubstanceInputFlags::kClamp) != 0;
        for (int i = 0; i < count; ++i)
        {
            if (integer)
            {
                // Adding a half before truncation rounds positive values to the nearest integer,
                // and clamping follows: 2.6 becomes 3, then 2 if the maximum is 2.
                int32_t rounded = int32_t(components[i] + 0.5f);
                if (clamp)
                    rounded = std::max(std::min(rounded, int32_t(input.maximum)), int32_t(input.minimum));
                components[i] = float(rounded);
            }
            else if (clamp)
                components[i] = components[i] < input.minimum ? input.minimum : std::min(components[i], input.maximum);
        }
    }
    if (input.type == 8)
    {
        // Texture inputs take the ID and ignore the scalars. They count as changed even when the
        // ID is the same.
        if (input.value.texture.GetInstanceID() != textureID)
            input.value.texture.SetInstanceID(textureID);
        changed = true;
    }
    else
    {
        // Scalars are compared after rounding and clamping, so a request that ends at the stored
        // value marks nothing.
        for (int i = 0; i < count; ++i)
            changed = changed || input.value.scalar[i] != components[i];
        if (changed)
            for (int i = 0; i < count; ++i)
                input.value.scalar[i] = components[i];
    }
    if (changed)
    {
        input.flags |= SubstanceInputFlags::kChanged;
        // With a cache behaviour one changed input makes the cached result stale as a whole, so
        // all inputs are marked dirty, not just this one.
        if (IsCacheBehavior(GetLoadingBehavior()))
        {
            MarkAllInputsDirty(m_Data);
            m_Data.flags |= ProceduralFlags::kCacheOutOfDate | ProceduralFlags::kRegenerateAll;
        }
    }
    // The existing link was made with size and seed fixed. Setting either one, even to its present
    // value, drops that link and asks for a new one.
    if ((m_Data.flags & ProceduralFlags::kFixedOutputSizeAndSeed) != 0 &&
        (EngineStringEquals(input.name, "$outputsize") || EngineStringEquals(input.name, "$randomseed")))
    {
        m_Data.flags &= ~ProceduralFlags::kFixedOutputSizeAndSeed;
        ReleaseLinkedData();
        // ReleaseLinkedData has just released the package as well, so it is set again before a
        // link is requested.
        m_Data.SetPackage(ResolvePackageData());
        if (!IsOnRequestBehavior(GetLoadingBehavior()))
            if (SubstanceSystem* const system = GetSubstanceSystem())
                system->RequestLink(*this);
    }
}

void ProceduralMaterial::CheckFrozen(const char* const operation) const
{
    if (IsFrozen())
        RaiseInvalidOperationException(
            "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
            GetName(), operation);
}

// Textures still shared with the clone source are replaced first, and InstantiateTextures then
// arranges the generation itself, hence the early return. Otherwise the pending count goes up
// before the material is queued.
void ProceduralMaterial::RebuildTextures()
{
    if ((m_Data.flags & ProceduralFlags::kShowsCloneSourceTextures) != 0)
    {
        InstantiateTextures();
        return;
    }
    if (IsBakeAndDiscardWhileRunning(m_Data))
        return;
    SubstanceSystem* const system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    ++m_PendingGenerations;
    system->QueueSubstance(*this, false);
}

void ProceduralMaterial::InstantiateTextures()
{
    // Cleared before the early return, so RebuildTextures comes here once per clone even if no
    // textures are made.
    m_Data.flags &= ~ProceduralFlags::kShowsCloneSourceTextures;
    if (IsBakeAndDiscardWhileRunning(m_Data))
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* const shown = entry;
        if (shown != nullptr)
            entry = ProceduralTexture::CreateForMaterial(*shown, *this);
    }
    MarkAllInputsDirty(m_Data);
    m_Data.flags |= ProceduralFlags::kRegenerateAll;
    // The records still describe the source's textures, so they are rebuilt from the new list.
    SetupOutputs();
    if (IsOnRequestBehavior(GetLoadingBehavior()))
        m_Data.flags |= ProceduralFlags::kRequestedWhileRunning;
    if (SubstanceSystem* const system = GetSubstanceSystem())
        if (!system->RequestLink(*this))
            ++m_PendingGenerations;
}

// The rate is an interval in milliseconds, and zero or less turns animation off. With a rate of 42
// and a last update at 1.0 s, the next one comes once time passes 1.042 s. A time before the last
// update also triggers one, so a clock that restarts does not stall the animation.
void ProceduralMaterial::UpdateAnimation(const float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        SetInput("$time", time, 0, 0, 0);
        RebuildTextures();
    }
}

ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    ProceduralMaterial* const copy = CreateObject(kMaterialCreationMode, MemoryLabel::BaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->m_SubstancePackage = source.m_SubstancePackage;
    copy->m_Data.prototypeName = source.m_Data.prototypeName;
    copy->m_Width = source.m_Width;
    copy->m_Height = source.m_Height;
    copy->m_GenerateMipmaps = source.m_GenerateMipmaps;
    // Copies the references, not the textures, so both materials list the same textures for now.
    copy->m_Textures = source.m_Textures;
    copy->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    copy->m_Data.inputs = source.m_Data.inputs;
    // Replaces whatever flags CreateObject left on the empty copy. Bits in 0xA8 do not come from
    // the source: 0x21 becomes 0x01 and then 0x89.
    copy->m_Data.flags = (source.m_Data.flags & ~0xA8u) | 0x88u;
    copy->m_Data.SetPackage(source.m_Data.packageData);
    copy->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    copy->m_Data.hash = source.m_Data.hash;
    // A clone of a frozen source skips this and keeps only the state copied above.
    if (!source.IsFrozen())
        copy->SetupOutputs();
    return copy;
}

// Takes over the snapshot but keeps the input values the material holds now, so a value set after
// the snapshot was made is not lost. Values are matched by index, up to the shorter list; the
// other input fields come from the snapshot.
void ProceduralMaterial::ApplySnapshot(ProceduralMaterialData& snapshot)
{
    const SubstanceInputs kept = m_Data.inputs;
    m_Data.CopyFrom(snapshot);
    for (size_t i = 0; i < kept.size() && i < m_Data.inputs.size(); ++i)
        m_Data.inputs[i].value = kept[i].value;
    for (ProceduralOutputRecord& record : m_Data.outputs)
    {
        ProceduralTexture* const texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(record.texture));
        if (texture == nullptr)
            continue;
        // The upload state and texture flags belong to the live texture and survive the copy.
        // Whether it has content is worked out again from its data width and written to both
        // records.
        ProceduralOutputRecord& own = texture->GetOutput();
        const ProceduralUploadState state = own.uploadState;
        const uint32_t textureFlags = own.textureFlags;
        own = record;
        own.uploadState = state;
        own.textureFlags = textureFlags;
        own.hasContent = texture->GetDataWidth() != 0;
        record.hasContent = own.hasContent;
    }
}

void ProceduralMaterial::ReleaseLinkedData()
{
    if (m_Data.linkedData != nullptr)
        if (SubstanceSystem* const system = GetSubstanceSystem())
            system->UnregisterMaterial(m_Data.linkedData->engineHandle, GetInstanceID());
    m_Data.ReleaseLinkedData();
    m_Data.ReleasePackage();
    MarkAllInputsDirty(m_Data);
    m_Data.flags |= ProceduralFlags::kRegenerateAll;
}

SubstanceHandle* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_Data.linkedData != nullptr ? m_Data.linkedData->engineHandle : nullptr;
}

// Gives callers outside the class access to the protected copy-on-write step of the base material.
void ProceduralMaterial::UnshareForRedirection()
{
    UnshareMaterialData();
}

void ProceduralMaterial::ReloadAll(const bool unload, const bool reload)
{
    dynamic_array<Object*> materials(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(kClassID, materials, false);
    SubstanceSystem* const system = GetSubstanceSystem();
    if (materials.empty() || system == nullptr)
        return;
    // Waits before touching any texture, so that work already queued does not run alongside the
    // unloading.
    system->WaitForAll(nullptr);
    for (Object* const object : materials)
    {
        ProceduralMaterial& material = static_cast<ProceduralMaterial&>(*object);
        // Starts as the reload argument, so a call that only unloads never reaches the reload
        // part, and a call that only reloads takes every material. With both set, one texture that
        // is neither baked nor generated holds its material back.
        bool allBaked = reload;
        if (unload)
        {
            for (const PPtr<ProceduralTexture>& entry : material.m_Textures)
            {
                ProceduralTexture* const texture = entry;
                if (texture == nullptr)
                    continue;
                const ProceduralUploadState state = texture->GetOutput().uploadState;
                if (state != ProceduralUploadState::Baked && state != ProceduralUploadState::Generated)
                    allBaked = false;
                else
                {
                    texture->ResetCurrentImage();
                    texture->UnloadFromDevice(false);
                }
            }
        }
        if (!(allBaked && reload))
            continue;
        // Baked images are uploaded again as they are, while the other behaviours regenerate their
        // textures from the inputs.
        if (material.GetLoadingBehavior() == LoadingBehavior::BakeAndDiscard)
        {
            for (const PPtr<ProceduralTexture>& entry : material.m_Textures)
                if (ProceduralTexture* const texture = entry)
                    texture->ReloadToDevice();
        }
        else
        {
            MarkAllInputsDirty(material.m_Data);
            material.m_Data.flags |= ProceduralFlags::kRegenerateAll;
            material.RebuildTextures();
        }
    }
    // Waits again for the generations queued in the loop before returning.
    system->WaitForAll(nullptr);
}

namespace
{
Deroz::Material* CloneForRenderer(const Deroz::Material& source)
{
    // The cast is unchecked, so the hook must be called only with procedural materials. The result
    // is null when the system is not running.
    return ProceduralMaterial::Clone(static_cast<const ProceduralMaterial&>(source));
}
} // namespace

void RegisterProceduralMaterialClasses()
{
    // The hook lets the base material copy procedural ones without depending on this class.
    Deroz::Material::SetProceduralCloneHook(&CloneForRenderer);
    RegisterClassCallbacks(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClassInfo, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClassInfo, nullptr, nullptr,
                           nullptr);
}
