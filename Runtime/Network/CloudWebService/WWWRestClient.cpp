/*
 * Runs a REST request as a WWW download and turns its outcome into downloader callbacks. Get
 * clears the previous result, creates the download and publishes it through an atomic pointer.
 * Update then waits until it is done or has an error, parses status and headers, and either hands
 * over the body and reports success or reports an error. The response state makes parsing happen
 * once per request: whichever of Update, GetStatusCode or ResponseHeaders comes first does it, and
 * Reset rearms it. The parsed status and headers outlive the released download.
 */
#include "Runtime/Network/CloudWebService/WWWRestClient.h"

#include <cstring>
#include <string_view>

#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Network/CloudWebService/RestDownloader.h"

namespace DerozEngine::CloudWebService
{
namespace
{
// The decimal number the text begins with; 0 without one. Digits beyond
// any status code's length are not read.
uint32_t LeadingNumber(const std::string_view text)
{
    // Nine digits make at most 999999999, which fits 32 bits, so the value cannot wrap.
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return value;
}

// The number of the second space-separated part of a status line, or 0.
uint32_t StatusOfStatusLine(const std::string_view line)
{
    // For "HTTP/1.1 404 Not Found" start moves from 0 to the space at 8, then to 9, and the number
    // read is 404.
    size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    start = line.find(' ', start);
    if (start == std::string_view::npos)
        return 0;
    start = line.find_first_not_of(' ', start);
    if (start == std::string_view::npos)
        return 0;
    return LeadingNumber(line.substr(start));
}

// Changes ASCII letters only, whatever the locale; other bytes pass through.
EngineString UpperCase(const std::string_view text)
{
    EngineString upper(text);
    for (size_t i = 0; i < upper.size(); ++i)
    {
        if (upper[i] >= 'a' && upper[i] <= 'z')
            upper[i] = static_cast<char>(upper[i] - ('a' - 'A'));
    }
    return upper;
}
} // namespace

uint32_t ParseStatusAndHeaders(const char* const text, WWWRestHeaderMap& headers, const char* const errorText)
{
    uint32_t status = 0;
    bool headerTaken = false;
    const std::string_view all = text != nullptr ? std::string_view(text) : std::string_view();
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(start, end - start);
        // Without a final newline end is the text's size, so start lands past it and the loop
        // ends.
        start = end + 1;

        // Several status lines before the first header overwrite each other, so the last one
        // counts.
        if (!headerTaken && line.substr(0, 4) == "HTTP")
        {
            status = StatusOfStatusLine(line);
            continue;
        }
        // The empty line of a CRLF text is a lone CR here, one character long.
        if (line.size() < 2)
            continue;
        const size_t separator = line.find(": ");
        if (separator == std::string_view::npos)
            continue;
        const EngineString key = UpperCase(line.substr(0, separator));
        const std::string_view value = line.substr(separator + 2);
        // A repeated header name keeps only its last value.
        headers[key] = EngineString(value);
        headerTaken = true;
        // The platform download gives its status line as this header.
        if (status == 0 && key == "STATUS" && value.substr(0, 4) == "HTTP")
            status = StatusOfStatusLine(value);
    }
    // The error text overrides any status line, but the headers are already stored by now. "404"
    // gives 404; "Malformed URL" gives 0, which ParseResponse counts as a failure.
    if (errorText != nullptr && errorText[0] != '\0')
        return LeadingNumber(errorText);
    return status != 0 ? status : 200;
}

WWWRestClient::~WWWRestClient()
{
    Reset();
}

void WWWRestClient::ReleaseDownload()
{
    // The exchange takes the pointer out in one step, so a download is released once even if this
    // runs again.
    if (WWW* const download = m_Download.exchange(nullptr, std::memory_order_acq_rel))
        download->Release();
}

void WWWRestClient::Reset()
{
    // Request headers are not cleared here, so they carry over to the next Get.
    m_StatusCode = 0;
    m_ResponseState = kRestResponseNotParsed;
    m_ResponseHeaders.clear();
    ReleaseDownload();
    if (m_Downloader != nullptr)
        m_Downloader->Reset();
}

bool WWWRestClient::Get()
{
    Reset();
    WWWHeaderMap headers;
    for (const auto& [name, value] : m_RequestHeaders)
        headers.emplace(name, value);
    WWW* const download = WWW::Create(m_Url.c_str(), m_Body, m_BodySize, headers, false, 0, 0, 0);
    // Publishes the download, with everything set before, to the poll.
    m_Download.store(download, std::memory_order_release);
    // After false there is no download: IsDone stays false and Update returns without calling the
    // downloader, so the caller learns of the failure here.
    return download != nullptr;
}

bool WWWRestClient::IsDone()
{
    WWW* const download = m_Download.load(std::memory_order_acquire);
    return download != nullptr && download->IsDone();
}

void WWWRestClient::Update()
{
    WWW* const download = m_Download.load(std::memory_order_acquire);
    if (m_Downloader == nullptr || download == nullptr)
        return;
    if (!download->IsDone() && download->GetError() == nullptr)
        return;
    ParseResponse();
    if (m_ResponseState == kRestResponseSuccess)
    {
        // The bytes belong to the download, so they are handed over before it is released. The
        // release comes before OnSuccess because a callback may start the next request on this
        // client, and a later release would drop that new download.
        m_Downloader->OnData(download->GetData(), download->GetSize());
        ReleaseDownload();
        m_Downloader->OnSuccess();
        return;
    }
    ReleaseDownload();
    m_Downloader->OnError();
}

void WWWRestClient::ParseResponse()
{
    WWW* const download = m_Download.load(std::memory_order_acquire);
    // A failure may be reported before the download counts as done: its
    // status and headers are read then, before the download is released.
    if (download == nullptr || m_ResponseState != kRestResponseNotParsed ||
        (!download->IsDone() && download->GetError() == nullptr))
        return;
    const EngineString headerText = download->GetResponseHeaders();
    m_StatusCode = ParseStatusAndHeaders(headerText.c_str(), m_ResponseHeaders, download->GetError());
    // Statuses outside 200 to 204 are failures, so a 304 reaches the downloader through OnError,
    // without OnData.
    m_ResponseState = m_StatusCode >= 200 && m_StatusCode <= 204 ? kRestResponseSuccess : kRestResponseFailure;
}

uint32_t WWWRestClient::GetStatusCode()
{
    ParseResponse();
    return m_StatusCode;
}

void WWWRestClient::SetRequestHeader(const char* const name, const char* const value)
{
    if (name == nullptr)
        return;
    // A null value is stored as an empty one; it does not remove the header.
    m_RequestHeaders[EngineString(name)] = value != nullptr ? value : "";
}

const EngineString* WWWRestClient::GetRequestHeader(const char* const name) const
{
    if (name == nullptr)
        return nullptr;
    // The map's std::less<> lets the view be compared directly, without building a key string.
    const auto found = m_RequestHeaders.find(std::string_view(name));
    return found != m_RequestHeaders.end() ? &found->second : nullptr;
}

WWWRestHeaderMap& WWWRestClient::ResponseHeaders()
{
    ParseResponse();
    return m_ResponseHeaders;
}

// The result points into the response headers and is valid until Reset clears them.
const EngineString* WWWRestClient::GetResponseHeader(const char* const name)
{
    if (name == nullptr)
        return nullptr;
    const WWWRestHeaderMap& headers = ResponseHeaders();
    auto found = headers.find(std::string_view(name));
    // Parsed names are stored in upper case, so "ETag" misses at first and is then found as
    // "ETAG".
    if (found == headers.end())
        found = headers.find(std::string_view(UpperCase(name)));
    return found != headers.end() ? &found->second : nullptr;
}
} // namespace DerozEngine::CloudWebService
