/*
 * Holds the platform-independent half of a download: creation through an installed factory, error
 * text, reference count and the hand-over of arriving bytes to a bundle stream loader.
 * FeedAssetBundleStream inspects the first bytes once; if they form an archive signature it
 * creates the loader, and from then on passes along only what is new. Once a loader exists,
 * IsDone, IsCached and the error query take its state into account instead of relying on the
 * download alone.
 */
#include "Runtime/Files/Web/WWW.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"

namespace
{
std::atomic<WWW::PlatformFactory> s_WWWPlatformFactory{nullptr};

// The longest signature with its NUL: fewer bytes cannot tell an archive.
constexpr size_t kArchiveSignatureProbeSize = 13;

} // namespace

WWW* WWW::Create(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                 const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
{
    // Works on a copy, so the caller's map does not gain the version header.
    WWWHeaderMap requestHeaders = headers;
    // The four-letter prefix covers both http and https; the comparison is case-sensitive.
    if (url != nullptr && std::strlen(url) >= 4 && std::strncmp(url, "http", 4) == 0)
        requestHeaders[EngineString(kVersionHeader)] = kVersionValue;
    const PlatformFactory factory = s_WWWPlatformFactory.load();
    if (factory == nullptr || url == nullptr)
        return nullptr;
    return factory(url, body, bodyLength, requestHeaders, cached, hashFirst, hashSecond, crc);
}

void WWW::SetPlatformFactory(const PlatformFactory factory)
{
    s_WWWPlatformFactory.store(factory);
}

WWW::WWW(const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
    : m_StreamLoader(nullptr), m_StreamChecked(false), m_BytesFed(0), m_OwnerData(nullptr),
      m_Cached(cached), m_Hash{hashFirst, hashSecond}, m_Crc(crc), m_ThreadPriority(2), m_RefCount(1)
{
}

WWW::~WWW()
{
    if (AssetBundleStreamLoader* const loader = m_StreamLoader.load())
        loader->Release();
}

void WWW::Release()
{
    // The acquire-release decrement makes writes by threads that released earlier visible to the
    // one that destroys the object.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteWithLabel(this, MemoryLabel::File);
}

// With a loader, the end of the transfer is not enough: the loader must also have failed or been
// marked complete.
bool WWW::IsDone()
{
    if (AssetBundleStreamLoader* const loader = m_StreamLoader.load())
        return loader->IsDone();
    return IsDownloadFinished();
}

const char* WWW::GetError()
{
    return GetErrorWithURL();
}

void WWW::SetError(const char* text)
{
    AutoLock lock(m_ErrorLock);
    m_Error = text != nullptr ? text : "";
}

EngineString WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

// Without a loader this is the caching choice given at construction; with one it turns true only
// after the stream has finished into the cache.
bool WWW::IsCached()
{
    if (AssetBundleStreamLoader* const loader = m_StreamLoader.load())
        return loader->IsCached();
    return m_Cached;
}

void WWW::SetThreadPriority(const int32_t priority)
{
    // Stored before the loader is looked up, while FeedAssetBundleStream publishes the loader
    // before reading the priority. Whichever side comes second sees the other's store, so swapping
    // either pair could lose a priority.
    m_ThreadPriority.store(priority);
    if (AssetBundleStreamLoader* const loader = m_StreamLoader.load())
        loader->SetThreadPriority(priority);
}

const char* WWW::GetErrorWithURL()
{
    AutoLock lock(m_ErrorLock);
    // Text set through SetError wins over a loader failure. A composed message is kept here too,
    // so later calls return the same text without building it again.
    if (!m_Error.empty())
        return m_Error.c_str();
    AssetBundleStreamLoader* const loader = m_StreamLoader.load();
    if (loader != nullptr && loader->HasFailed())
    {
        m_Error = loader->GetError();
        m_Error += " URL: ";
        m_Error += GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

// Meant to be called again as data grows, with finished true on the last call. The probe result is
// final: a download found not to be an archive never gets a loader.
void WWW::FeedAssetBundleStream(const bool finished)
{
    if (!m_StreamChecked)
    {
        LockPartialData();
        const uint8_t* const data = GetPartialData();
        // Five bytes of an unfinished download leave the question open, while five bytes of a
        // finished one are tested. An empty download is not tested at all.
        const size_t size = GetPartialSize();
        // A first piece shorter than any signature is looked at again with
        // the next one: only a whole signature (or the whole download) decides.
        if (data != nullptr && (size >= kArchiveSignatureProbeSize || (finished && size > 0)))
        {
            FileAccessor stream;
            bool archive = false;
            if (stream.Open(CreateMemoryFileEntry(MemoryLabel::TempAlloc, kFileOpenRead, const_cast<uint8_t*>(data),
                                                  size, false),
                            kFileOpenRead) &&
                stream.Seek(0, kFileSeekBegin))
            {
                archive = IsArchiveFileSignature(stream);
            }
            stream.Close();
            m_StreamChecked = true;
            if (archive)
            {
                AssetBundleStreamLoader* const loader =
                    AssetBundleStreamLoader::Create(GetUrl(), m_Hash[0], m_Hash[1], m_Crc, m_Cached);
                m_StreamLoader.store(loader);
                loader->SetThreadPriority(m_ThreadPriority.load());
            }
        }
        UnlockPartialData();
    }

    AssetBundleStreamLoader* const loader = m_StreamLoader.load();
    if (loader == nullptr)
        return;
    LockPartialData();
    const uint8_t* const data = GetPartialData();
    const size_t size = GetPartialSize();
    const uint64_t fed = m_BytesFed;
    // Partial data is cumulative: after 100 bytes were fed, a size of 160 passes 60 bytes from
    // offset 100. The first feed starts at 0, so the probed bytes reach the loader as well.
    if (size > fed)
    {
        loader->Feed(data + fed, size - fed, finished);
        m_BytesFed = size;
    }
    else
    {
        // Even without new bytes the call is made, since the end of the stream may arrive on its
        // own.
        loader->Feed(nullptr, 0, finished);
    }
    UnlockPartialData();
}

uint32_t WWW::GetStreamExpectedSize()
{
    AssetBundleStreamLoader* const loader = m_StreamLoader.load();
    return loader != nullptr ? static_cast<uint32_t>(loader->GetExpectedSize()) : 0;
}
