#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Texture2D;

template <class T>
using SubstanceVector = std::vector<T, STLLabelAllocator<T, MemoryLabel::Substance>>;
template <class Key, class Value>
using SubstanceMap =
    std::map<Key, Value, std::less<>, STLLabelAllocator<std::pair<const Key, Value>, MemoryLabel::Substance>>;
template <class Key>
using SubstanceSet = std::set<Key, std::less<>, STLLabelAllocator<Key, MemoryLabel::Substance>>;

// When a procedural material's outputs are generated.
enum class LoadingBehavior : int32_t
{
    GenerateOnRequest = 0,
    GenerateAtLoad = 1,
    KeepBakedData = 2,
    BakeAndDiscard = 3,
    GenerateAtLoadCached = 4,
    GenerateOnRequestCached = 5,
};

inline bool IsCacheBehavior(const LoadingBehavior behavior)
{
    return behavior == LoadingBehavior::GenerateAtLoadCached || behavior == LoadingBehavior::GenerateOnRequestCached;
}
inline bool IsOnRequestBehavior(const LoadingBehavior behavior)
{
    return behavior == LoadingBehavior::GenerateOnRequest || behavior == LoadingBehavior::GenerateOnRequestCached;
}

// Bits of a procedural material's flags.
namespace ProceduralFlags
{
constexpr uint32_t kLegacyGenerateAtLoad = 0x1;
constexpr uint32_t kAnimated = 0x4;
constexpr uint32_t kShowsCloneSourceTextures = 0x8;
constexpr uint32_t kFixedOutputSizeAndSeed = 0x20;
constexpr uint32_t kRequestedWhileRunning = 0x40;
constexpr uint32_t kStoredAssembly = 0x80;
constexpr uint32_t kUnusable = 0x800;
constexpr uint32_t kReadable = 0x1000;
constexpr uint32_t kHoldsLinkedDataUser = 0x8000;
constexpr uint32_t kCacheWritten = 0x10000;
constexpr uint32_t kCacheOutOfDate = 0x20000;
constexpr uint32_t kFrozen = 0x40000;
constexpr uint32_t kRegenerateAll = 0x80000;
} // namespace ProceduralFlags

// Bits of an input's flags.
namespace SubstanceInputFlags
{
constexpr uint32_t kNeverHint = 0x1;
constexpr uint32_t kChanged = 0x2;
constexpr uint32_t kHintRequested = 0x4;
constexpr uint32_t kDirty = 0x8;
constexpr uint32_t kClamp = 0x10;
} // namespace SubstanceInputFlags

// Components of a kit input type; -1 for types without scalar components.
int SubstanceInputComponentCount(int32_t internalType);
inline bool IsIntegerInputType(const int32_t type)
{
    return type == 4 || type == 8 || type == 9 || type == 10;
}
inline bool IsFloatInputType(const int32_t type)
{
    return type >= 0 && type <= 3;
}

// An ordered set of UIDs, stored as a "set" array.
class SubstanceUIDSet : public SubstanceVector<uint32_t>
{
public:
    bool Contains(const uint32_t uid) const { return std::binary_search(begin(), end(), uid); }
    void Insert(const uint32_t uid)
    {
        const auto at = std::lower_bound(begin(), end(), uid);
        if (at == end() || *at != uid)
            insert(at, uid);
    }
    // After a read, which keeps the stored order.
    void Normalize()
    {
        std::sort(begin(), end());
        erase(std::unique(begin(), end()), end());
    }
};

template <>
struct SerializeTraits<SubstanceUIDSet> : SerializeTraitsForArray<SubstanceUIDSet>
{
    static const char* GetTypeString() { return "set"; }
};

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    EngineString text;

    DECLARE_SERIALIZE(SubstanceEnumItem)
};

constexpr float kLowestFiniteFloat = -3.40282347e38f;
constexpr float kLargestFiniteFloat = 3.40282347e38f;

struct SubstanceInput
{
    EngineString name;
    EngineString label;
    EngineString group;
    EngineString visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // The UID in the current linked assembly; not stored.
    uint32_t linkedIdentifier = 0;
    SubstanceVector<EngineString> componentLabels;
    float minimum = kLowestFiniteFloat;
    float maximum = kLargestFiniteFloat;
    float step = 0.0f;
    SubstanceVector<SubstanceEnumItem> enumValues;
    uint32_t flags = SubstanceInputFlags::kDirty;
    SubstanceUIDSet alteredTexturesUID;

    DECLARE_SERIALIZE(SubstanceInput)
};

using SubstanceInputs = SubstanceVector<SubstanceInput>;

// One image input of a material: its texture, the engine's image descriptor
// and the decoded pixels.
struct ProceduralInputImage
{
    int32_t textureID = 0;
    uint8_t descriptor[32] = {};
    bool hasDescriptor = false;
    OwnedImage* image = nullptr;
    void* pixels = nullptr;

    ProceduralInputImage() = default;
    ProceduralInputImage(const ProceduralInputImage& other);
    ProceduralInputImage& operator=(const ProceduralInputImage& other);
    ~ProceduralInputImage();
    void DropDecoded();
};

// Upload states of an output.
enum class ProceduralUploadState : int32_t
{
    Nothing = 0,
    Placeholder = 1,
    Baked = 3,
    Generated = 4,
};

// Texture flags of an output record.
namespace ProceduralTextureFlags
{
constexpr uint32_t kUploaded = 0x2;
constexpr uint32_t kRedirectProperties = 0x4;
} // namespace ProceduralTextureFlags

// An output's description, kept by the material and by its texture.
struct ProceduralOutputRecord
{
    int32_t texture = 0;
    int32_t type = 0;
    uint32_t textureFlags = 0;
    int32_t alphaSource = 0;
    uint32_t selectedUID = 0;
    int32_t wantedFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t substanceTextureUID = 0;
    uint64_t alphaSourceUID = 0;
    ProceduralUploadState uploadState = ProceduralUploadState::Nothing;
    bool hasContent = false;
    int32_t usageMode = 0;

    uint32_t GetPackageUID() const { return uint32_t(substanceTextureUID >> 32); }
    uint32_t GetLinkedUID() const { return uint32_t(substanceTextureUID); }
    void SetLinkedUID(const uint32_t uid) { substanceTextureUID = (substanceTextureUID & ~0xFFFFFFFFull) | uid; }
    uint32_t GetAlphaPackageUID() const { return uint32_t(alphaSourceUID >> 32); }
    uint32_t GetAlphaLinkedUID() const { return uint32_t(alphaSourceUID); }
    void SetAlphaLinkedUID(const uint32_t uid) { alphaSourceUID = (alphaSourceUID & ~0xFFFFFFFFull) | uid; }
};

// A generated image on its way from the kit to the device.
struct SubstanceOutput
{
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t kitFormat = 0;
    uint8_t extra = 0;
    uint8_t mipCount = 0;
    uint8_t reserved = 0;
};

// The engine texture format an output is generated in, from its stored format.
int32_t WantedTextureFormat(int32_t outputFormat);
// The upload format of a kit format; -1 for a format the kit does not make.
int32_t UploadFormatOfKitFormat(uint8_t kitFormat);
// The kit format linking asks for, from a wanted engine format.
uint8_t KitFormatOfWantedFormat(int32_t wantedFormat);
// Full chain for 0 mips.
int32_t ResolvedMipCount(int32_t width, int32_t height, int32_t mipCount);

// Same length, same bytes.
bool EngineStringEquals(const EngineString& a, const EngineString& b);
bool EngineStringEquals(const EngineString& a, const char* b);

template <class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    TRANSFER(texture);
}

template <class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
    transfer.Align();
}

template <class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    transfer.Align();
    TRANSFER(label);
    transfer.Align();
    TRANSFER(group);
    transfer.Align();
    TRANSFER(visibleIf);
    transfer.Align();
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(componentLabels);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
    if (transfer.IsReading())
        alteredTexturesUID.Normalize();
}
