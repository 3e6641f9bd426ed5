#include "Runtime/Network/CloudWebService/DataDispatcher.h"

#include <cstdio>
#include <string_view>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudClock.h"
#include "Runtime/Network/CloudWebService/ICloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/IRestClient.h"

namespace DerozEngine::CloudWebService
{
namespace
{
constexpr uint32_t kStatusRequestTimeout = 408;
constexpr uint32_t kStatusTooManyRequests = 429;
constexpr int kArchiveListings = 2;

// A refusal the same request can never get past: a client error other than
// a timeout or a rate limit.
bool IsFinalRefusal(const uint32_t status)
{
    return status >= 400 && status <= 499 && status != kStatusRequestTimeout && status != kStatusTooManyRequests;
}

// The status of a failed request: the client's, else the one of the status
// line the platform download gives as its "Status" header (a transfer that
// failed with a status of 400 or more reports no number of its own).
uint32_t StatusOfFailedRequest(IRestClient& client)
{
    const uint32_t status = client.GetStatusCode();
    if (status != 0)
        return status;
    const EngineString* const line = client.GetResponseHeader("STATUS");
    if (line == nullptr)
        return 0;
    const std::string_view text(*line);
    size_t at = text.find(' ');
    if (at == std::string_view::npos)
        return 0;
    uint32_t parsed = 0;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9' && parsed < 1000; ++at)
        parsed = parsed * 10 + static_cast<uint32_t>(text[at] - '0');
    return parsed;
}

void AppendNumber(EngineString& out, const uint64_t value)
{
    char text[24];
    const int length = std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    out.append(text, static_cast<size_t>(length));
}

void AppendKey(const EngineString& key, EngineString& out)
{
    out.push_back('"');
    AppendJsonEscaped(key, out);
    out.append("\":");
}

std::string_view FileNameOf(const char* const path)
{
    const std::string_view text(path);
    const size_t slash = text.find_last_of('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}
} // namespace

void AppendJsonEscaped(const std::string_view text, EngineString& out)
{
    static const char kHex[] = "0123456789abcdef";
    for (const char character : text)
    {
        const unsigned char code = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\')
        {
            out.push_back('\\');
            out.push_back(character);
        }
        else if (code < 0x20)
        {
            out.append("\\u00");
            out.push_back(kHex[code >> 4]);
            out.push_back(kHex[code & 15]);
        }
        else
            out.push_back(character);
    }
}

struct DataDispatcher::StartRequest
{
    DataDispatcher* dispatcher;
    DispatchConfig config;
    RequestHeaderList headers;
    bool takeConfig;
};

DataDispatcher::DataDispatcher(IRestClient& client) : m_Client(client), m_Watcher(this)
{
}

DataDispatcher::~DataDispatcher()
{
    m_Client.SetDownloader(nullptr);
}

bool DataDispatcher::Initialize(const std::string_view archiveFolder, char* const buffer, const size_t bufferSize,
                                ICloudJobScheduler* const scheduler)
{
    if (GetState() != kUninitialized)
        return false;
    m_ArchiveFolder = EngineString(archiveFolder);
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_Current = nullptr;
    m_OwnBlock.Reset();
    m_OwnBlock.archiveFolder = m_ArchiveFolder;
    m_OpenBlockName.clear();
    m_Delay.store(0, std::memory_order_release);
    m_RetryIndex = 0;
    m_ContinuousCount = 0;
    SetIdle(true);
    m_Client.SetDownloader(&m_Watcher);
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetState() == kUninitialized)
        return false;
    m_State.store(kUninitialized, std::memory_order_release);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig& config, const RequestHeaderList& headers)
{
    const uint32_t state = GetState();
    if (state == kUninitialized || m_Scheduler == nullptr)
        return false;
    StartRequest* const request =
        NewWithLabel<StartRequest>(MemoryLabel::CloudService, StartRequest{this, config, headers, state != kRunning});
    if (request == nullptr)
        return false;
    if (state != kRunning)
        m_State.store(kRunning, std::memory_order_release);
    // The client and the configuration are changed on the job thread, where
    // they are used.
    if (!m_Scheduler->ScheduleJob(&StartJob, request))
    {
        DeleteWithLabel(request, MemoryLabel::CloudService);
        return false;
    }
    return true;
}

void DataDispatcher::StartJob(void* const userData)
{
    StartRequest* const request = static_cast<StartRequest*>(userData);
    DataDispatcher& dispatcher = *request->dispatcher;
    if (request->takeConfig)
    {
        AutoLock lock(dispatcher.m_ConfigLock);
        dispatcher.m_Config = request->config;
    }
    for (const auto& [name, value] : request->headers)
        dispatcher.m_Client.SetRequestHeader(name.c_str(), value.c_str());
    if (request->takeConfig)
    {
        dispatcher.m_Client.SetUrl(request->config.url.c_str());
        dispatcher.m_Client.SetRequestHeader("Accept", "*/*");
        dispatcher.m_Client.SetRequestHeader("Content-Type", "application/json");
    }
    const bool scan = request->takeConfig && dispatcher.m_Current == nullptr && dispatcher.IsIdle();
    DeleteWithLabel(request, MemoryLabel::CloudService);
    if (scan)
        dispatcher.DispatchNext();
}

bool DataDispatcher::Pause()
{
    uint32_t expected = kRunning;
    return m_State.compare_exchange_strong(expected, kPaused, std::memory_order_acq_rel);
}

bool DataDispatcher::Stop()
{
    const uint32_t state = GetState();
    if (state != kRunning && state != kPaused)
        return false;
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

DispatchConfig DataDispatcher::ConfigCopy() const
{
    AutoLock lock(m_ConfigLock);
    return m_Config;
}

void DataDispatcher::ResetRetryIndex()
{
    m_RetryIndex = 0;
    if (m_Delay.load(std::memory_order_acquire) == 0)
        return;
    AutoLock lock(m_ConfigLock);
    const uint32_t first =
        m_Config.retryIntervals.empty() ? kDefaultRetrySeconds : static_cast<uint32_t>(m_Config.retryIntervals[0]);
    m_Delay.store(first, std::memory_order_release);
}

void DataDispatcher::Update()
{
    if (GetState() != kRunning)
        return;
    if (m_Client.RequiresUpdate())
        m_Client.Update();
    const uint32_t delay = m_Delay.load(std::memory_order_acquire);
    if (delay == 0)
        return;
    const double waited = CloudSecondsSinceStartup() - m_DelayStart.load(std::memory_order_acquire);
    if (static_cast<int64_t>(waited) < static_cast<int64_t>(delay))
        return;
    m_Delay.store(0, std::memory_order_release);
    m_Scheduler->ScheduleJob(&SendJob, this);
}

void DataDispatcher::OnBlockOpened(EventBlock& block)
{
    m_OpenBlockName = block.name;
}

void DataDispatcher::OnBlockReady(EventBlock& block)
{
    m_OpenBlockName.clear();
    if (IsIdle())
        StartBlock(block);
}

void DataDispatcher::OnRequestCompleted(RestDownloader* const downloader)
{
    const bool failed = downloader->HasError();
    if (!IsActive())
    {
        // Stopped with a request out: the block in hand is given back (saved)
        // rather than kept in its slot for good.
        m_Scheduler->ScheduleJob(failed ? &ReleaseBlockJob : &RequestSucceededJob, this);
        return;
    }
    if (failed)
    {
        const uint32_t status = StatusOfFailedRequest(m_Client);
        if (IsFinalRefusal(status))
        {
            // Sent again, the same body would be refused again and hold up
            // every later block: its events are dropped.
            m_RefusedEvents.fetch_add(m_EventsInRequest, std::memory_order_relaxed);
            WarningString(FormatString("The cloud service refused %llu event(s) with status %u; they are dropped",
                                       static_cast<unsigned long long>(m_EventsInRequest), status));
            m_Delay.store(0, std::memory_order_release);
            m_Scheduler->ScheduleJob(&RequestSucceededJob, this);
            return;
        }
        uint32_t delay = kDefaultRetrySeconds;
        {
            AutoLock lock(m_ConfigLock);
            const size_t count = m_Config.retryIntervals.size();
            if (m_RetryIndex + 1 < count)
                ++m_RetryIndex;
            if (count != 0)
                delay = static_cast<uint32_t>(m_Config.retryIntervals[m_RetryIndex]);
        }
        m_DelayStart.store(CloudSecondsSinceStartup(), std::memory_order_release);
        m_Delay.store(delay, std::memory_order_release);
        return;
    }
    m_Delay.store(0, std::memory_order_release);
    m_RetryIndex = 0;
    m_Scheduler->ScheduleJob(&RequestSucceededJob, this);
}

void DataDispatcher::DispatchNextJob(void* const userData)
{
    static_cast<DataDispatcher*>(userData)->DispatchNext();
}

void DataDispatcher::SendJob(void* const userData)
{
    static_cast<DataDispatcher*>(userData)->Send();
}

void DataDispatcher::RequestSucceededJob(void* const userData)
{
    static_cast<DataDispatcher*>(userData)->OnRequestSucceeded();
}

void DataDispatcher::ReleaseBlockJob(void* const userData)
{
    static_cast<DataDispatcher*>(userData)->ReleaseBlock();
}

bool DataDispatcher::StartBlock(EventBlock& block)
{
    if (!IsActive())
        return false;
    SetIdle(false);
    block.inUse = true;
    block.heldByDispatcher = true;
    m_Current = &block;
    if (SendChunk(block) != 0)
        return true;

    if (!block.name.empty() && !block.DeleteFiles(block.name))
        ++m_FailedDeletions[block.name];
    block.Reset();
    m_Current = nullptr;
    SetIdle(true);
    return true;
}

void DataDispatcher::AppendSessionMember(const EventBlock& block, const DispatchConfig& config,
                                         EngineString& body) const
{
    if (block.sessionInfo.empty())
        return;
    AppendKey(config.headerKey, body);
    body.append(block.sessionInfo);
    body.push_back(',');
}

size_t DataDispatcher::SendChunk(EventBlock& block)
{
    const DispatchConfig config = ConfigCopy();
    size_t count = block.events.Size();
    if (config.eventsPerRequest != 0 && count > config.eventsPerRequest)
        count = config.eventsPerRequest;
    if (count == 0)
        return 0;

    m_Body.clear();
    if (!config.eventsKey.empty())
    {
        m_Body.push_back('{');
        AppendSessionMember(block, config, m_Body);
        AppendKey(config.eventsKey, m_Body);
        block.events.BuildJsonArray(count, m_Body);
        m_Body.push_back('}');
    }
    else
    {
        const EngineString url =
            block.group.empty() ? config.url : FormatString("%s/%s", config.url.c_str(), block.group.c_str());
        m_Client.SetUrl(url.c_str());
        m_Body = block.events.Text(0);
        count = 1;
    }
    m_EventsInRequest = count;
    SetBatchHeaders(count);

    ++m_ContinuousCount;
    if (config.continuousRequests != 0 && m_ContinuousCount > config.continuousRequests &&
        config.continuousDelaySeconds != 0)
    {
        m_ContinuousCount = 1;
        m_DelayStart.store(CloudSecondsSinceStartup(), std::memory_order_release);
        m_Delay.store(config.continuousDelaySeconds, std::memory_order_release);
        return count;
    }
    Send();
    return count;
}

void DataDispatcher::SetRequestHeaderNumber(const char* const name, const uint64_t value)
{
    EngineString text;
    AppendNumber(text, value);
    m_Client.SetRequestHeader(name, text.c_str());
}

void DataDispatcher::SetBatchHeaders(const size_t eventCount)
{
    m_Attempts = 0;
    SetRequestHeaderNumber("event_count", eventCount);
    m_Client.SetBody(m_Body.data(), m_Body.size());
    uint64_t first = 0;
    uint64_t second = 0;
    SpookyHash::Hash128(m_Body.data(), m_Body.size(), &first, &second);
    m_Client.SetRequestHeader("data_block_id", Hash128ToString(Hash128(first, second)).c_str());
    SetRequestHeaderNumber("expired_session_dropped", m_ExpiredDropped);
    m_ExpiredDropped = 0;
}

void DataDispatcher::Send()
{
    ++m_Attempts;
    SetRequestHeaderNumber("data_retry_count", m_Attempts);
    SetRequestHeaderNumber("continuous_request", m_ContinuousCount);
    m_Client.Post();
}

void DataDispatcher::ReleaseBlock()
{
    if (m_Current != nullptr)
    {
        EventBlock& block = *m_Current;
        if (block.dirty)
        {
            if (block.events.Empty())
                block.DeleteFiles(block.name);
            else
                block.Save();
        }
        block.Reset();
        m_Current = nullptr;
    }
    SetIdle(true);
}

void DataDispatcher::OnRequestSucceeded()
{
    if (m_Current != nullptr)
    {
        EventBlock& block = *m_Current;
        block.RemoveFirst(m_EventsInRequest);
        if (!IsActive())
        {
            ReleaseBlock();
            return;
        }
        if (SendChunk(block) != 0)
            return;
        FinishBlock(block);
        if (m_Current != nullptr || !IsIdle())
            return;
    }
    DispatchNext();
}

void DataDispatcher::FinishBlock(EventBlock& block)
{
    if (!block.DeleteFiles(block.name))
    {
        block.MarkDispatched(block.name);
        ReportDeleteFailure(block);
        return;
    }
    block.Reset();
    m_Current = nullptr;
    SetIdle(true);
}

void DataDispatcher::DispatchNext()
{
    while (m_Current == nullptr && IsActive())
    {
        EventBlock* const found = FindArchivedBlock();
        if (found == nullptr)
            break;
        StartBlock(*found);
    }
    if (m_Current == nullptr)
    {
        SetIdle(true);
        m_ContinuousCount = 0;
    }
}

EventBlock* DataDispatcher::FindArchivedBlock()
{
    const DispatchConfig config = ConfigCopy();
    for (int listing = 0; listing < kArchiveListings; ++listing)
    {
        FileEntryInfoArray folders(MemoryLabel::CloudService);
        GetFileSystem()->Enumerate(m_ArchiveFolder.c_str(), folders, false,
                                   kEnumerateSkipVisibleFiles | kEnumerateSkipHiddenFiles);
        for (const FileEntryInfo& info : folders)
        {
            if (!info.isDirectory)
                continue;
            const EngineString name(FileNameOf(info.path));
            if (name == m_OpenBlockName)
                return nullptr;
            if (m_FailedDeletions.find(name) == m_FailedDeletions.end())
            {
                const int64_t modified = info.lastModified.GetSeconds();
                if (config.sessionExpirySeconds != 0 && modified != 0 &&
                    CloudSecondsSince1970() - modified > static_cast<int64_t>(config.sessionExpirySeconds))
                    ++m_ExpiredDropped;
                else if (!FileEntry(AppendPathName(m_OwnBlock.FolderPath(name), "d").c_str()).Exists())
                {
                    m_OwnBlock.Reset();
                    if (m_OwnBlock.Load(name, m_Buffer, m_BufferSize))
                        return &m_OwnBlock;
                    m_OwnBlock.Reset();
                }
            }
            if (m_OwnBlock.DeleteFiles(name))
                m_FailedDeletions.erase(name);
            else
                ++m_FailedDeletions[name];
        }
    }
    return nullptr;
}

EngineString DataDispatcher::BuildDeleteFailureBody(const EventBlock& block) const
{
    const DispatchConfig config = ConfigCopy();
    const EventBlock::DeleteStatus& status = block.deleteStatus;
    EngineString body;
    body.push_back('{');
    AppendSessionMember(block, config, body);
    body.push_back('"');
    AppendJsonEscaped(config.eventsKey, body);
    body.append("\":[{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"");
    AppendJsonEscaped(m_ArchiveFolder, body);
    body.append("\",\"folder\":\"");
    AppendJsonEscaped(block.name, body);
    body.append("\",\"files\":[{\"name\":\"e\",\"result\":");
    AppendNumber(body, status.eventsDeleted ? 1 : 0);
    body.append(",\"locked\":");
    AppendNumber(body, status.eventsLocked ? 1 : 0);
    body.append("},{\"name\":\"s\",\"result\":");
    AppendNumber(body, status.sessionDeleted ? 1 : 0);
    body.append(",\"locked\":");
    AppendNumber(body, status.sessionLocked ? 1 : 0);
    body.append("}]}}]}");
    return body;
}

void DataDispatcher::ReportDeleteFailure(EventBlock& block)
{
    m_FailedDeletions[block.name] = 1;
    m_Body = BuildDeleteFailureBody(block);
    block.Reset();
    m_Current = nullptr;
    // Not idle while the report is out: a block flushed meanwhile stays in
    // the archive for the next scan instead of taking over the client.
    SetIdle(false);
    m_EventsInRequest = 1;
    SetBatchHeaders(1);
    Send();
}
} // namespace DerozEngine::CloudWebService
