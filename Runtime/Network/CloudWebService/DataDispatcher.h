#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Network/CloudWebService/DispatchConfig.h"
#include "Runtime/Network/CloudWebService/EventBlock.h"
#include "Runtime/Network/CloudWebService/IDataProducerListener.h"
#include "Runtime/Network/CloudWebService/RestDownloader.h"

namespace DerozEngine::CloudWebService
{
class ICloudJobScheduler;
class IRestClient;

using RequestHeaderList =
    std::vector<std::pair<EngineString, EngineString>,
                STLLabelAllocator<std::pair<EngineString, EngineString>, MemoryLabel::CloudService>>;

// Posts a service's event blocks as JSON, one request at a time: blocks the
// event handler flushes, else blocks left in the archive folder. Large
// blocks go in several requests; failed requests are sent again after the
// retry intervals; long runs of requests pause; the folder of a block the
// server took is deleted. The blocks, the body and the client's requests
// belong to the job thread; Update and the request's completion run on the
// main thread and hand the follow-up to the job thread.
class DataDispatcher final : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : uint32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3,
    };
    static constexpr uint32_t kDefaultRetrySeconds = 60;

    explicit DataDispatcher(IRestClient& client);
    // The client outlives the dispatcher: it forgets the request watcher.
    ~DataDispatcher() override;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    bool Initialize(std::string_view archiveFolder, char* buffer, size_t bufferSize, ICloudJobScheduler* scheduler);
    bool Shutdown();
    // Takes a copy of the configuration (unless running) and the extra
    // request headers, which replace all but the batch headers; starts the
    // archive scan when no block is in hand.
    bool Start(const DispatchConfig& config, const RequestHeaderList& headers = {});
    bool Pause();
    bool Stop();
    // The next retry waits the first interval again.
    void ResetRetryIndex();
    // Main thread, every frame while running.
    void Update();

    void OnBlockOpened(EventBlock& block) override;
    void OnBlockReady(EventBlock& block) override;
    void OnRequestCompleted(RestDownloader* downloader) override;

    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    uint32_t GetPendingDelay() const { return m_Delay.load(std::memory_order_acquire); }
    bool IsIdle() const { return m_Idle.load(std::memory_order_acquire); }
    // Events dropped because the server refused them for good.
    uint64_t GetRefusedEventCount() const { return m_RefusedEvents.load(std::memory_order_relaxed); }

    // The delete-failure event's body (exposed for its format).
    EngineString BuildDeleteFailureBody(const EventBlock& block) const;

private:
    struct StartRequest;

    static void StartJob(void* userData);
    static void DispatchNextJob(void* userData);
    static void SendJob(void* userData);
    static void RequestSucceededJob(void* userData);
    static void ReleaseBlockJob(void* userData);

    bool IsActive() const
    {
        const uint32_t state = GetState();
        return state == kRunning || state == kPaused;
    }
    DispatchConfig ConfigCopy() const;
    bool StartBlock(EventBlock& block);
    size_t SendChunk(EventBlock& block);
    void SetBatchHeaders(size_t eventCount);
    void Send();
    void OnRequestSucceeded();
    void ReleaseBlock();
    void FinishBlock(EventBlock& block);
    void DispatchNext();
    EventBlock* FindArchivedBlock();
    void ReportDeleteFailure(EventBlock& block);
    void SetRequestHeaderNumber(const char* name, uint64_t value);
    void AppendSessionMember(const EventBlock& block, const DispatchConfig& config, EngineString& body) const;
    void SetIdle(bool idle) { m_Idle.store(idle, std::memory_order_release); }

    std::atomic<uint32_t> m_State{kUninitialized};
    // Copied by the start job; read by both threads.
    mutable Mutex m_ConfigLock;
    DispatchConfig m_Config;
    EngineString m_ArchiveFolder;
    ICloudJobScheduler* m_Scheduler = nullptr;
    EngineString m_OpenBlockName;
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    size_t m_EventsInRequest = 0;
    uint64_t m_Attempts = 0;
    // Main thread.
    size_t m_RetryIndex = 0;
    // A pending wait: set by the job thread (pacing) or the main thread
    // (retries), the start before the delay.
    std::atomic<double> m_DelayStart{0};
    std::atomic<uint32_t> m_Delay{0};
    uint32_t m_ContinuousCount = 0;
    uint32_t m_ExpiredDropped = 0;
    std::atomic<uint64_t> m_RefusedEvents{0};
    IRestClient& m_Client;
    RestDownloader m_Watcher;
    EngineString m_Body;
    EventBlock* m_Current = nullptr;
    EventBlock m_OwnBlock;
    std::map<EngineString, uint32_t, std::less<>,
             STLLabelAllocator<std::pair<const EngineString, uint32_t>, MemoryLabel::CloudService>>
        m_FailedDeletions;
};

// The text as the contents of a JSON string.
void AppendJsonEscaped(std::string_view text, EngineString& out);
} // namespace DerozEngine::CloudWebService
