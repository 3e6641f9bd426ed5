// A stand-in for the bundle stream loader, linked only into the
// ThreadSanitizer test of downloads (the real loader pulls in the object model
// and the loading thread, which that build does not instrument). It takes the
// bytes on the feeding thread and fails at the end of a stream whose first
// byte after the signature is 0xff.
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"

#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
std::atomic<uint64_t> s_DoubleBytesFed{0};
std::atomic<bool> s_DoubleSawBadHeader{false};
} // namespace

AssetBundleStreamLoader* AssetBundleStreamLoader::Create(const char*, uint64_t, uint64_t, uint32_t, bool)
{
    s_DoubleBytesFed = 0;
    s_DoubleSawBadHeader = false;
    return NewWithLabel<AssetBundleStreamLoader>(MemoryLabel::File, "", 0, 0, 0, false);
}

AssetBundleStreamLoader::AssetBundleStreamLoader(const char*, uint64_t, uint64_t, uint32_t, bool)
    : m_Operation(nullptr), m_TotalFed(0), m_Failed(false), m_AllDataFed(false), m_Complete(false), m_Cached(false),
      m_Listed(false), m_RefCount(1), m_Next(nullptr), m_Previous(nullptr)
{
}

AssetBundleStreamLoader::~AssetBundleStreamLoader() = default;

void AssetBundleStreamLoader::Retain()
{
    AutoLock lock(m_ErrorMutex);
    ++m_RefCount;
}

void AssetBundleStreamLoader::Release()
{
    {
        AutoLock lock(m_ErrorMutex);
        if (--m_RefCount > 0)
            return;
    }
    DeleteWithLabel(this, MemoryLabel::File);
}

void AssetBundleStreamLoader::Feed(const void* bytes, const uint64_t length, const bool finished)
{
    if (length > 0 && s_DoubleBytesFed.load() <= 9 && s_DoubleBytesFed.load() + length > 9 &&
        static_cast<const uint8_t*>(bytes)[9 - s_DoubleBytesFed.load()] == 0xff)
        s_DoubleSawBadHeader = true;
    s_DoubleBytesFed += length;
    if (!finished)
        return;
    if (s_DoubleSawBadHeader)
    {
        {
            AutoLock lock(m_ErrorMutex);
            m_Error = "Failed to decompress data.";
        }
        m_Failed.store(true, std::memory_order_release);
    }
    m_AllDataFed.store(true, std::memory_order_release);
}

bool AssetBundleStreamLoader::IsDone() const
{
    return HasFailed() || IsAllDataFed();
}

EngineString AssetBundleStreamLoader::GetError()
{
    AutoLock lock(m_ErrorMutex);
    return m_Error;
}

uint64_t AssetBundleStreamLoader::GetExpectedSize() const
{
    return s_DoubleBytesFed.load();
}

void AssetBundleStreamLoader::SetThreadPriority(int32_t)
{
}

void WaitForStreamLoader(AssetBundleStreamLoader* const loader)
{
    while (!loader->IsDone())
        std::this_thread::yield();
}
