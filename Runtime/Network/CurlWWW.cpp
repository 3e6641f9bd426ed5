#include "Runtime/Network/CurlWWW.h"

#include <mutex>

#include <curl/curl.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
std::once_flag s_CurlInitialized;

WWW* CreateCurlWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                   const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
{
    std::call_once(s_CurlInitialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return NewWithLabel<CurlWWW>(MemoryLabel::File, url, body, bodyLength, headers, cached, hashFirst, hashSecond, crc);
}
} // namespace

void InstallCurlWWW()
{
    WWW::SetPlatformFactory(&CreateCurlWWW);
}

CurlWWW::CurlWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                 const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
    : WWW(cached, hashFirst, hashSecond, crc), m_Url(url), m_Body(MemoryLabel::File), m_Headers(headers),
      m_Data(MemoryLabel::File), m_ExpectedLength(-1), m_Received(0), m_UploadTotal(0), m_Uploaded(0),
      m_ResponseCode(0), m_Cancelled(false), m_Finished(false), m_Succeeded(false), m_StartTicks(GetMachAbsoluteTime())
{
    if (body != nullptr && bodyLength > 0)
        m_Body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + bodyLength);
    m_Thread.SetName("WWW");
    if (!m_Thread.Run(&CurlWWW::TransferEntry, this))
    {
        SetError("Could not start the download thread");
        m_Finished.store(true, std::memory_order_release);
    }
}

CurlWWW::~CurlWWW()
{
    m_Cancelled.store(true, std::memory_order_release);
    m_Thread.WaitForExit(true);
}

void* CurlWWW::TransferEntry(void* userData)
{
    static_cast<CurlWWW*>(userData)->Transfer();
    return nullptr;
}

void CurlWWW::Transfer()
{
    CURL* const curl = curl_easy_init();
    if (curl == nullptr)
    {
        SetError("Could not create the connection");
        m_Finished.store(true, std::memory_order_release);
        return;
    }

    curl_slist* headerList = nullptr;
    for (const auto& header : m_Headers)
    {
        const EngineString line = header.first + ": " + header.second;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWWW::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlWWW::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlWWW::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!m_Body.empty())
    {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_ResponseCode.store(status);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);

    if (result != CURLE_OK)
        SetError(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    else if (status >= 400)
        SetError(FormatString("%ld", status).c_str());
    m_Succeeded = result == CURLE_OK && status < 400;
    UpdateStream(true);
    m_Finished.store(true, std::memory_order_release);
}

size_t CurlWWW::OnBody(char* data, const size_t size, const size_t count, void* userData)
{
    CurlWWW* const download = static_cast<CurlWWW*>(userData);
    const size_t bytes = size * count;
    {
        AutoLock lock(download->m_DataMutex);
        download->m_Data.insert(download->m_Data.end(), reinterpret_cast<uint8_t*>(data),
                                reinterpret_cast<uint8_t*>(data) + bytes);
    }
    download->m_Received.fetch_add(static_cast<int64_t>(bytes));
    download->UpdateStream(false);
    return download->m_Cancelled.load(std::memory_order_acquire) ? 0 : bytes;
}

size_t CurlWWW::OnHeader(char* data, const size_t size, const size_t count, void* userData)
{
    CurlWWW* const download = static_cast<CurlWWW*>(userData);
    AutoLock lock(download->m_DataMutex);
    download->m_ResponseHeaders.append(data, size * count);
    return size * count;
}

int CurlWWW::OnProgress(void* userData, const int64_t downloadTotal, const int64_t, const int64_t uploadTotal,
                        const int64_t uploaded)
{
    CurlWWW* const download = static_cast<CurlWWW*>(userData);
    if (downloadTotal > 0)
        download->m_ExpectedLength.store(downloadTotal);
    download->m_UploadTotal.store(uploadTotal);
    download->m_Uploaded.store(uploaded);
    return download->m_Cancelled.load(std::memory_order_acquire) ? 1 : 0;
}

const uint8_t* CurlWWW::GetData()
{
    return m_Data.data();
}

const uint8_t* CurlWWW::GetPartialData()
{
    return m_Data.data();
}

size_t CurlWWW::GetSize()
{
    AutoLock lock(m_DataMutex);
    return m_Data.size();
}

size_t CurlWWW::GetPartialSize()
{
    AutoLock lock(m_DataMutex);
    return m_Data.size();
}

double CurlWWW::GetETA()
{
    if (IsDownloadFinished())
        return 0.0;
    const int64_t expected = m_ExpectedLength.load();
    const int64_t received = m_Received.load();
    const double seconds = static_cast<double>(MachTicksToNanoseconds(GetMachAbsoluteTime() - m_StartTicks)) * 1e-9;
    if (expected <= 0 || received <= 0 || seconds <= 0.0)
        return 0.0;
    return static_cast<double>(expected - received) * seconds / static_cast<double>(received);
}

void CurlWWW::LockPartialData()
{
    m_DataMutex.Lock();
}

void CurlWWW::UnlockPartialData()
{
    m_DataMutex.Unlock();
}

void CurlWWW::Cancel()
{
    m_Cancelled.store(true, std::memory_order_release);
}

float CurlWWW::GetProgress()
{
    if (IsDownloadFinished())
        return 1.0f;
    int64_t expected = m_ExpectedLength.load();
    if (expected <= 0)
        expected = GetStreamExpectedSize();
    if (expected <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Received.load()) / static_cast<double>(expected));
}

float CurlWWW::GetUploadProgress()
{
    const int64_t total = m_UploadTotal.load();
    if (total <= 0)
        return IsDownloadFinished() ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(m_Uploaded.load()) / static_cast<double>(total));
}

EngineString CurlWWW::GetResponseHeaders()
{
    AutoLock lock(m_DataMutex);
    return m_ResponseHeaders;
}

bool CurlWWW::IsDataComplete()
{
    return IsDownloadFinished() && m_Succeeded;
}

void CurlWWW::BlockUntilDone()
{
    m_Thread.WaitForExit(false);
}
