/*
 * Lends out temporary render textures and takes them back for reuse, so that a matching request
 * need not make new surfaces. A texture is listed by instance ID either as taken or as free:
 * Acquire moves a matching free entry to the taken map or creates a texture, and Release moves it
 * back with the current frame number. ReleaseStale is the pool's clock; each call advances the
 * frame counter and destroys entries that stayed free too long. ReleaseAll must run before the
 * pool is destroyed, because the destructor frees just the bookkeeping.
 */
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"

#include <cstring>
#include <list>
#include <map>

#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

namespace
{
// Block size of both node pools and also the limit by which the allocator chooses between pool and
// heap.
constexpr int kTempNodeBlockSize = 128;
constexpr int kTempNodeBubbleSize = 8 * 1024;
constexpr int kTempHideFlags = 61;
constexpr int kTempCreatedByCode = 4;

// Nodes of the pool's list and map come from a fixed-size node pool; a
// request larger than a block (never made by node containers) goes to the
// heap.
template <class T>
struct TempPoolNodeAllocator
{
    using value_type = T;

    explicit TempPoolNodeAllocator(MemoryPool* pool) : pool(pool) {}
    // Containers rebind the allocator to their own node type; the copy keeps the same pool.
    template <class U>
    TempPoolNodeAllocator(const TempPoolNodeAllocator<U>& other) : pool(other.pool)
    {
    }

    T* allocate(const size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes <= size_t(kTempNodeBlockSize))
            return static_cast<T*>(pool->Allocate(bytes));
        return static_cast<T*>(
            MallocWithLabel(bytes, alignof(T), MemoryLabel::PoolAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* const pointer, const size_t count)
    {
        // Must repeat the size test of allocate, so that memory goes back to where it came from.
        if (count * sizeof(T) <= size_t(kTempNodeBlockSize))
            pool->Deallocate(pointer);
        else
            FreeWithLabel(pointer, MemoryLabel::PoolAlloc);
    }
    template <class U>
    bool operator==(const TempPoolNodeAllocator<U>& other) const
    {
        // Equal allocators can free each other's memory, which holds exactly when they share a
        // pool.
        return pool == other.pool;
    }

    MemoryPool* pool;
};

TempRenderTexturePool* gTempRenderTexturePool = nullptr;

// The pool keeps IDs and not pointers, since a texture may be destroyed elsewhere while listed.
// The class check guards the cast.
RenderTexture* FindTempRenderTexture(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(RenderTexture::kClassID))
        return nullptr;
    return static_cast<RenderTexture*>(object);
}

// A texture that is already gone is skipped without an error.
void DestroyTempRenderTexture(const int32_t instanceID)
{
    if (Object* const object = Object::IDToPointer(instanceID))
        DestroyObjectNow(object);
}
} // namespace

struct TempRenderTexturePool::State
{
    struct FreeEntry
    {
        int32_t frame;
        int32_t instanceID;
        Key key;
    };
    using FreeList = std::list<FreeEntry, TempPoolNodeAllocator<FreeEntry>>;
    using TakenMap = std::map<int32_t, Key, std::less<int32_t>, TempPoolNodeAllocator<std::pair<const int32_t, Key>>>;

    // The allocators hold the addresses of this object's own pools, so a State must not be copied
    // or moved.
    State()
        : listNodes(false, "mempoolalloc", kTempNodeBlockSize, kTempNodeBubbleSize, MemoryLabel::PoolAlloc),
          mapNodes(false, "mempoolalloc", kTempNodeBlockSize, kTempNodeBubbleSize, MemoryLabel::PoolAlloc),
          freeList(TempPoolNodeAllocator<FreeEntry>(&listNodes)),
          taken(std::less<int32_t>(), TempPoolNodeAllocator<std::pair<const int32_t, Key>>(&mapNodes))
    {
    }

    // Declared first: the containers give their nodes back on destruction.
    MemoryPool listNodes;
    MemoryPool mapNodes;
    FreeList freeList;
    TakenMap taken;
};

// Compares raw bytes, so any padding in Key would take part in the comparison; a new field should
// leave none.
bool TempRenderTexturePool::Key::operator==(const Key& other) const
{
    return std::memcmp(this, &other, sizeof(Key)) == 0;
}

TempRenderTexturePool::TempRenderTexturePool()
    : m_State(NewWithLabel<State>(MemoryLabel::PoolAlloc)), m_CreatedCount(0), m_FrameCounter(0)
{
}

// Textures still listed are not destroyed here.
TempRenderTexturePool::~TempRenderTexturePool()
{
    DeleteWithLabel(m_State, MemoryLabel::PoolAlloc);
}

int TempRenderTexturePool::GetFreeCount() const
{
    return int(m_State->freeList.size());
}

int TempRenderTexturePool::GetTakenCount() const
{
    return int(m_State->taken.size());
}

RenderTexture* TempRenderTexturePool::Acquire(int width, int height, const int depthFormat, int colorFormat,
                                              const uint32_t flags, const int readWrite, const int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    const int defaultHDR = device.GetDefaultHDRRTFormat();
    // Default formats are turned into real ones before the key is built, so a default request and
    // an explicit one for the same format share textures.
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = defaultHDR;
    else if (colorFormat == kRTFormatDefault)
        colorFormat = device.GetDefaultRTFormat();
    // sRGB needs all three: a request that is not linear, active colour space 1, and a format
    // other than the default HDR one.
    const bool sRGB = readWrite != kRTReadWriteLinear && GetActiveColorSpace() == 1 && colorFormat != defaultHDR;
    const bool cube = (flags & kTempRenderTextureCube) != 0;

    // Once either size is below 1, both are worked out from the camera. Cubes have no such
    // fallback.
    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        int cameraWidth = 0;
        int cameraHeight = 0;
        if (hooks.getCurrentCameraPixelSize == nullptr || !hooks.getCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // -n asks for the camera's size divided by n.
        width = width < 0 ? cameraWidth / -width : cameraWidth;
        height = height < 0 ? cameraHeight / -height : cameraHeight;
    }
    // Accepts 1, 2, 4 and 8: a power of two shares no bit with the number below it, while 6 & 5
    // leaves 4 and is refused.
    if (antiAliasing < 1 || antiAliasing > 8 || (antiAliasing & (antiAliasing - 1)) != 0)
        return nullptr;
    // Cube faces must be square with a power-of-two side, by the same bit test.
    if (cube && (width != height || (width & (width - 1)) != 0))
        return nullptr;

    // Holds what decides whether a free texture fits. The deferred-creation flag is not part of
    // it, so textures made with and without it can serve each other's requests.
    const Key key = {width,
                     height,
                     depthFormat,
                     colorFormat,
                     cube ? kTexDimCube : kTexDim2D,
                     sRGB ? 1 : 0,
                     antiAliasing,
                     (flags & kTempRenderTextureDepthOption) != 0 ? 1 : 0};

    // Released entries are appended at the back, so the search finds the longest-free match first.
    for (State::FreeList::iterator entry = m_State->freeList.begin(); entry != m_State->freeList.end(); ++entry)
    {
        if (!(entry->key == key))
            continue;
        RenderTexture* const texture = FindTempRenderTexture(entry->instanceID);
        // A texture destroyed elsewhere cannot be handed out; its entry stays listed until
        // ReleaseStale or ReleaseAll drops it.
        if (texture == nullptr)
            continue;
        // The entry is read here for the last time; the erase that follows invalidates it.
        m_State->taken[entry->instanceID] = key;
        m_State->freeList.erase(entry);
        GLTextureSettings& settings = texture->GetSettings();
        // The previous user may have changed sampling settings, so each reuse starts from the
        // defaults with clamped wrapping.
        settings.Reset();
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        const bool discard = (flags & kTempRenderTextureDeferCreation) != 0;
        texture->SetDiscardOption(discard);
        // The old contents are given up on reuse; a texture that was never created has nothing to
        // discard.
        if (discard)
            texture->DiscardContentsIfCreated(true, true);
        return texture;
    }

    // Numbers the texture names and goes up even when the creation below fails.
    m_CreatedCount += 1;
    Object* const object =
        Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    RenderTexture* const texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kTempHideFlags);
    texture->SetName(FormatTempString("TempBuffer %d %ix%i", m_CreatedCount, width, height).c_str());
    // The descriptor is filled before Create, because the setters refuse changes once surfaces
    // exist.
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(key.dimension);
    texture->SetSRGB(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthOption(key.depthOption != 0);
    texture->PostLoadSetup(kTempCreatedByCode);
    // With the flag the surfaces are left for later; RenderTexture::SetActive makes them on first
    // use.
    if ((flags & kTempRenderTextureDeferCreation) == 0)
        texture->Create();
    // The result of Create is not checked, so a texture whose surfaces failed is still lent out
    // and can be released normally.
    m_State->taken[texture->GetInstanceID()] = key;
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* const texture)
{
    if (texture == nullptr)
        return;
    const State::TakenMap::iterator found = m_State->taken.find(texture->GetInstanceID());
    // Also reached by a second release of the same texture, since the first one removed it from
    // the taken map.
    if (found == m_State->taken.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer",
                          texture->GetInstanceID());
        return;
    }
    // The entry is copied before the erase, which invalidates found.
    m_State->freeList.push_back(State::FreeEntry{m_FrameCounter, found->first, found->second});
    m_State->taken.erase(found);
}

// With maxAge 2, a texture released at frame 10 survives counters 11 and 12 and is destroyed at
// 13. Taken textures do not age.
void TempRenderTexturePool::ReleaseStale(const int maxAge)
{
    m_FrameCounter += 1;
    State::FreeList::iterator entry = m_State->freeList.begin();
    while (entry != m_State->freeList.end())
    {
        const int age = m_FrameCounter - entry->frame;
        // An entry that seems to come from a later frame has a negative age and is dropped as
        // well.
        if (age <= maxAge && age >= 0)
        {
            ++entry;
            continue;
        }
        const int32_t instanceID = entry->instanceID;
        // The entry is unlinked before its texture is destroyed, so the list no longer names it by
        // then; erase returns the next entry.
        entry = m_State->freeList.erase(entry);
        DestroyTempRenderTexture(instanceID);
    }
}

// Destroys lent textures too, so pointers still held by borrowers are invalid afterwards.
void TempRenderTexturePool::ReleaseAll()
{
    // Taking the first element anew each time keeps no iterator across the destruction of a
    // texture.
    while (!m_State->taken.empty())
    {
        const int32_t instanceID = m_State->taken.begin()->first;
        m_State->taken.erase(m_State->taken.begin());
        DestroyTempRenderTexture(instanceID);
    }
    while (!m_State->freeList.empty())
    {
        const int32_t instanceID = m_State->freeList.front().instanceID;
        m_State->freeList.pop_front();
        DestroyTempRenderTexture(instanceID);
    }
}

// Null before CreateTempRenderTexturePool and after DestroyTempRenderTexturePool.
TempRenderTexturePool* GetTempRenderTexturePool()
{
    return gTempRenderTexturePool;
}

// A repeated call keeps the existing pool and its textures.
void CreateTempRenderTexturePool()
{
    if (gTempRenderTexturePool == nullptr)
        gTempRenderTexturePool = NewWithLabel<TempRenderTexturePool>(MemoryLabel::PoolAlloc);
}

void DestroyTempRenderTexturePool()
{
    DeleteWithLabel(gTempRenderTexturePool, MemoryLabel::PoolAlloc);
    gTempRenderTexturePool = nullptr;
}
