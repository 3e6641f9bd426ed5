/*
 * Holds the format tables and the ownership rules behind a material's generation state. Linked
 * records, packages and shared objects are reference counted, and the setters retain the new
 * object before they release the old one. A linked record either owns its assembly or borrows it
 * from a package, which decides what its last Release frees and in which order a material must let
 * go of the two.
 */
#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"

#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// --- Types

int SubstanceInputComponentCount(const int32_t internalType)
{
    // Indexed by the internal type: 0 to 3 give 1 to 4 components, 4 gives 1, and 8 to 10 give 2
    // to 4. Type 9 yields 3; type 5, like any type outside the table, yields -1.
    static constexpr int kCounts[11] = {1, 2, 3, 4, 1, -1, -1, -1, 2, 3, 4};
    return internalType >= 0 && internalType <= 10 ? kCounts[internalType] : -1;
}

int32_t WantedTextureFormat(const int32_t outputFormat)
{
    switch (outputFormat)
    {
    case 0:
        return ToInt(TextureFormat::PVRTC_RGBA4);
    case 2:
        return ToInt(TextureFormat::PVRTC_RGB4);
    default:
        return ToInt(TextureFormat::RGBA32);
    }
}

// Gives -1 for a kit format without a texture format here, so callers must test the result before
// using it.
int32_t UploadFormatOfKitFormat(const uint8_t kitFormat)
{
    switch (kitFormat)
    {
    case 0:
        return ToInt(TextureFormat::RGBA32);
    case 1:
        return ToInt(TextureFormat::DXT1);
    case 7:
        return ToInt(TextureFormat::PVRTC_RGBA4);
    case 11:
        return ToInt(TextureFormat::ETC_RGB4);
    case 17:
        return ToInt(TextureFormat::DXT5);
    default:
        return -1;
    }
}

// Both PVRTC formats share kit format 7, which UploadFormatOfKitFormat turns back into PVRTC_RGBA4
// only. ARGB32 falls under the default 0; its channel order is made by the slots in
// ShuffleOutputs.
uint8_t KitFormatOfWantedFormat(const int32_t wantedFormat)
{
    switch (TextureFormat(wantedFormat))
    {
    case TextureFormat::DXT1:
        return 1;
    case TextureFormat::DXT5:
        return 17;
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        return 7;
    case TextureFormat::ETC_RGB4:
        return 11;
    default:
        return 0;
    }
}

bool EngineStringEquals(const EngineString& a, const EngineString& b)
{
    // Equal sizes are required before the bytes are compared, so memcmp never reads past the
    // shorter string.
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool EngineStringEquals(const EngineString& a, const char* const b)
{
    const size_t length = std::strlen(b);
    return a.size() == length && std::memcmp(a.c_str(), b, length) == 0;
}

// The decoded image and the pixels are not copied. Each object frees its own in DropDecoded, and a
// shared pointer would be freed twice.
ProceduralInputImage::ProceduralInputImage(const ProceduralInputImage& other)
    : textureID(other.textureID), hasDescriptor(other.hasDescriptor)
{
    std::memcpy(descriptor, other.descriptor, sizeof(descriptor));
}

ProceduralInputImage& ProceduralInputImage::operator=(const ProceduralInputImage& other)
{
    // Without this test, assigning an object to itself would throw away its decoded data.
    if (this == &other)
        return *this;
    DropDecoded();
    textureID = other.textureID;
    hasDescriptor = other.hasDescriptor;
    std::memcpy(descriptor, other.descriptor, sizeof(descriptor));
    return *this;
}

ProceduralInputImage::~ProceduralInputImage()
{
    DropDecoded();
}

// Both pointers are reset, so the destructor finds nothing left to free after an assignment has
// dropped the data.
void ProceduralInputImage::DropDecoded()
{
    DeleteWithLabel(image, MemoryLabel::Substance);
    image = nullptr;
    if (pixels != nullptr)
        FreeWithLabel(pixels, MemoryLabel::Substance);
    pixels = nullptr;
}

// --- Budgets

uint64_t CacheBudgetBytes(const int32_t level)
{
    // Zero is the answer for the unlimited level, so the minimal level and unknown ones return one
    // byte instead.
    switch (level)
    {
    case 0:
        return 67108864;
    case 1:
        return 134217728;
    case 2:
        return 268435456;
    case 3:
        return 0;
    default:
        return 1;
    }
}

// --- Linked data

SubstanceLinkedData* SubstanceLinkedData::Create()
{
    // The new record has a reference count of 0. The creator must call Retain before any Release,
    // because Release frees only when the count goes from 1 to 0.
    void* const memory =
        MallocWithLabel(sizeof(SubstanceLinkedData), 32, MemoryLabel::Substance, 0, __FILE__, __LINE__);
    return memory != nullptr ? ::new (memory) SubstanceLinkedData() : nullptr;
}

void SubstanceLinkedData::Release(SubstanceLinkedData* const record)
{
    // fetch_sub returns the count before the subtraction, so of several threads releasing at once
    // exactly one sees 1 and goes on to free the record.
    if (record == nullptr || record->references.fetch_sub(1) != 1)
        return;
    if (SubstanceSystem* const system = GetSubstanceSystem())
    {
        // The system forgets the record first, then the handle is given up, and only then is the
        // assembly freed, because the handle was opened on that memory.
        system->ForgetLinkedData(record);
        if (record->engineHandle != nullptr)
            system->ReleaseEngineHandle(record->engineHandle);
    }
    if (!record->ownedByPackage && record->assembly != nullptr)
        FreeWithLabel(record->assembly, MemoryLabel::Substance);
    // Create built the record with placement new in labelled memory, so the destructor is called
    // by hand before the memory is returned.
    record->~SubstanceLinkedData();
    FreeWithLabel(record, MemoryLabel::Substance);
}

bool SubstanceLinkedData::CopyLinkedBinary(SubstanceLinkedData* const record, const uint8_t* const bytes,
                                           const size_t size, SubstanceVector<ProceduralMaterialData*>& list)
{
    uint8_t* const copy =
        static_cast<uint8_t*>(MallocWithLabel(size, 32, MemoryLabel::Substance, 0, __FILE__, __LINE__));
    if (copy == nullptr)
    {
        ErrorString("Could not allocate memory for Substance linked data");
        for (ProceduralMaterialData* const snapshot : list)
            snapshot->flags |= ProceduralFlags::kUnusable;
        // This uses up the caller's reference, so after false the caller must neither touch nor
        // release the record.
        Release(record);
        return false;
    }
    std::memcpy(copy, bytes, size);
    record->assembly = copy;
    record->assemblySize = size;
    // Marks the copy as the record's own, so that the last Release frees it.
    record->ownedByPackage = false;
    return true;
}

// --- Package data

SubstancePackageData::~SubstancePackageData()
{
    for (auto& stored : m_Stored)
        FreeWithLabel(stored.second.bytes, MemoryLabel::Substance);
}

void SubstancePackageData::SetAssembly(const char* const bytes, const size_t size)
{
    m_Assembly.assign(bytes, bytes + size);
}

bool SubstancePackageData::HasLinkedBinary(const EngineString& prototype) const
{
    return m_Stored.find(prototype) != m_Stored.end();
}

// The bytes stay the property of the package and last only as long as it does. The size is left
// untouched when nothing is found.
const uint8_t* SubstancePackageData::GetLinkedBinary(const EngineString& prototype, size_t* const size) const
{
    const auto found = m_Stored.find(prototype);
    if (found == m_Stored.end())
        return nullptr;
    if (size != nullptr)
        *size = found->second.size;
    return found->second.bytes;
}

bool SubstancePackageData::StoreLinkedBinary(const EngineString& prototype, const uint8_t* const bytes,
                                             const size_t size)
{
    // Stored bytes are not replaced, because linked records may point straight at them; a second
    // store for a prototype fails with a warning.
    WarningAndReturnValueIf(HasLinkedBinary(prototype),
                            "Trying to save linked substance data to a package that already has it", false);
    uint8_t* const copy =
        static_cast<uint8_t*>(MallocWithLabel(size, 32, MemoryLabel::Substance, 0, __FILE__, __LINE__));
    WarningAndReturnValueIf(copy == nullptr, "Could not allocate memory for a Substance package linked data", false);
    std::memcpy(copy, bytes, size);
    m_Stored[prototype] = Stored{copy, size};
    return true;
}

// --- Material data

ProceduralMaterialData::~ProceduralMaterialData()
{
    // The linked record may borrow its assembly from the package, so it is released while the
    // package is still held.
    ReleaseLinkedData();
    ReleasePackage();
    ReleaseSharedObjects();
}

void ProceduralMaterialData::ReleaseSharedObjects()
{
    for (auto& shared : sharedObjects)
        if (shared.second != nullptr)
            shared.second->Release(MemoryLabel::Substance);
    sharedObjects.clear();
}

void ProceduralMaterialData::SetPackage(SubstancePackageData* const package)
{
    // Retaining first matters when the same package is set again: with a count of 1 it goes to 2
    // and back to 1, where the other order would destroy it.
    if (package != nullptr)
        package->Retain();
    ReleasePackage();
    packageData = package;
}

void ProceduralMaterialData::ReleasePackage()
{
    if (packageData != nullptr)
        packageData->Release();
    packageData = nullptr;
}

void ProceduralMaterialData::SetLinkedData(SubstanceLinkedData* const linked)
{
    if (linked != nullptr)
        linked->Retain();
    ReleaseLinkedData();
    linkedData = linked;
}

void ProceduralMaterialData::ReleaseLinkedData()
{
    // The member is cleared before the release, so this object no longer points at the record
    // while it is torn down. Only the reference is dropped; the users count is not changed here.
    SubstanceLinkedData* const linked = linkedData;
    linkedData = nullptr;
    SubstanceLinkedData::Release(linked);
}

void ProceduralMaterialData::CopyFrom(const ProceduralMaterialData& other)
{
    // Copying from itself would empty the shared objects before they are read.
    if (this == &other)
        return;
    instanceID = other.instanceID;
    SetLinkedData(other.linkedData);
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    outputs = other.outputs;
    prototypeName = other.prototypeName;
    loadingBehavior = other.loadingBehavior;
    hash = other.hash;
    SetPackage(other.packageData);
    // Objects held by both sides survive this, because the other material keeps its own references
    // until they are retained again below.
    ReleaseSharedObjects();
    for (const auto& shared : other.sharedObjects)
    {
        if (shared.second != nullptr)
            shared.second->Retain();
        sharedObjects[shared.first] = shared.second;
    }
}

// The comparison is exact and case-sensitive, and the first match wins if a name occurs twice.
int ProceduralMaterialData::FindInputByName(const char* const name) const
{
    for (size_t i = 0; i < inputs.size(); ++i)
        if (EngineStringEquals(inputs[i].name, name))
            return int(i);
    return -1;
}

// Both names count as fixed only while the material carries the flag; without it they are ordinary
// inputs.
bool ProceduralMaterialData::IsFixedInput(const SubstanceInput& input) const
{
    return (flags & ProceduralFlags::kFixedOutputSizeAndSeed) != 0 &&
           (EngineStringEquals(input.name, "$outputsize") || EngineStringEquals(input.name, "$randomseed"));
}
