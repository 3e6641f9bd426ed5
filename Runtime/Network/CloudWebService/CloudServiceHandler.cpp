/*
 * Joins one service's event handler, event dispatcher, file downloads and saved files under a
 * folder per project and service. Initialize prepares the folder, starts the job thread and makes
 * the dispatcher the listener of the event handler, so that saved blocks are offered to it; until
 * then the start, queue and file calls fail. Update drives the first download, the flush timer and
 * the dispatcher. Shutdown takes this apart in an order that lets queued jobs finish before what
 * they use is freed, and the last Release runs it before deleting the object.
 */
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileCopyMove.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"

namespace DerozEngine::CloudWebService
{
namespace
{
// Indexed by service type, so the order must match the enum. The name is also the last folder of
// the service path: changing one makes the service look for its files elsewhere.
constexpr const char* kServiceTypeNames[kCloudServiceTypeCount] = {"UnknownType", "Analytics", "EditorAnalytics"};
constexpr uint32_t kExcludeFromBackupFlags = 10;

// A header value as compared and reported: the response keeps the line's CR.
std::string_view TrimLineEnd(std::string_view text)
{
    // Works through a mixed ending one character at a time: "v1 \r\n" becomes "v1". Leading spaces
    // stay.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

// Handed to RestoreFileJob, which deletes it; RestoreFileAsync deletes it only when scheduling
// fails. The name is a copy because the caller's pointer may be gone when the job runs. The
// handler is not retained: Shutdown drains the jobs before the handler goes.
struct RestoreRequest
{
    CloudServiceHandler* handler;
    EngineString fileName;
};
} // namespace

// Accepts a name that adds exactly one level to a path: "save.dat" passes, while null, an empty
// name, ".", ".." and "a/b" are refused. The file and project names go through this before they
// are joined to a folder.
bool IsPlainPathSegment(const char* const name)
{
    if (name == nullptr)
        return false;
    const std::string_view text(name);
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos;
}

const char* CloudServiceHandler::GetServiceTypeName(const int32_t type)
{
    // A type outside the table gives null, which SetServiceType turns into an empty name.
    return type >= 0 && type < kCloudServiceTypeCount ? kServiceTypeNames[type] : nullptr;
}

CloudServiceHandler::CloudServiceHandler() : m_Dispatcher(m_RestClient)
{
}

CloudServiceHandler::~CloudServiceHandler()
{
    // Does nothing after Release, which has already shut the handler down; it matters for a
    // handler destroyed in another way.
    Shutdown();
    if (CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr())
        manager->RemoveHandler(*this);
}

void CloudServiceHandler::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last owner. The
    // acquire-release order makes the other owners' writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Shutdown();
    DeleteWithLabel(this, MemoryLabel::CloudService);
}

void CloudServiceHandler::SetServiceType(const CloudServiceType type)
{
    // Must come before Initialize, which builds the folder from the name.
    m_Type = type;
    const char* const name = GetServiceTypeName(type);
    m_ServiceName = name != nullptr ? name : "";
}

bool CloudServiceHandler::Initialize(const char* const projectId)
{
    // A second call fails until Shutdown has run. The project id becomes a folder name, hence the
    // check.
    if (m_Initialized || !IsPlainPathSegment(projectId))
        return false;
    m_ProjectId = projectId;

    const EngineString persistent = GetPersistentDataPath();
    m_ServiceFolder =
        FormatString("%s%c%s%c%s%c%s", persistent.c_str(), '/', "Deroz", '/', projectId, '/', m_ServiceName.c_str());
    m_ArchiveFolder = AppendPathName(m_ServiceFolder, "ArchivedEvents");
    FileEntry archive(m_ArchiveFolder.c_str());
    // With project "p1" and type Analytics the service folder ends in "p1/Analytics". If it has no
    // archive yet, a folder ending in "p1/Cloud/Analytics" is moved there whole. The move comes
    // before the archive folder is created, because creating it would also create the move's
    // destination.
    if (!archive.IsExistingDirectory())
    {
        const EngineString older = FormatString("%s%c%s%c%s%c%s%c%s", persistent.c_str(), '/', "Deroz", '/', projectId,
                                                '/', "Cloud", '/', m_ServiceName.c_str());
        FileEntry olderEntry(older.c_str());
        if (olderEntry.IsExistingDirectory())
        {
            FileEntry serviceEntry(m_ServiceFolder.c_str());
            MoveFileOrDirectory(olderEntry, serviceEntry, 0);
        }
        // Needed after a move as well, since the moved folder may hold no archive.
        CreateDirectoryRecursive(m_ArchiveFolder);
    }

    m_Scheduler.Start();
    // Lent to the dispatcher but owned here; Shutdown frees it.
    m_ReadBuffer = static_cast<char*>(NewWithLabel(kReadBufferSize, MemoryLabel::CloudService, 16, __FILE__, __LINE__));
    m_EventHandler.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_EventHandler.SetListener(&m_Dispatcher);

    if (CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr())
        manager->AddToUpdateList(*this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!m_Initialized)
        return false;
    // Cleared first, so that restore jobs still queued fail in RestoreFile while the scheduler
    // drains, and a nested Shutdown returns at once.
    m_Initialized = false;
    if (CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr())
        manager->RemoveFromUpdateList(*this);
    // Stopped before the job thread, so that jobs still queued find them so.
    m_EventHandler.Shutdown();
    m_Dispatcher.Shutdown();
    m_Scheduler.Stop();
    // Only after the scheduler has joined its worker, as a job could still be reading into the
    // buffer before that.
    DeleteWithLabel(m_ReadBuffer, MemoryLabel::CloudService);
    m_ReadBuffer = nullptr;
    DestroyDownloads();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const char* const sessionInfo, const uint32_t eventsPerBlock,
                                            const uint32_t flushIntervalSeconds)
{
    return m_Initialized &&
           m_EventHandler.Start(sessionInfo != nullptr ? sessionInfo : "", eventsPerBlock, flushIntervalSeconds);
}

bool CloudServiceHandler::PauseEventHandler(const bool flush)
{
    return m_Initialized && m_EventHandler.Pause(flush);
}

bool CloudServiceHandler::StopEventHandler()
{
    return m_Initialized && m_EventHandler.Stop();
}

bool CloudServiceHandler::StartEventDispatcher(const DispatchConfig& config, const WWWRestHeaderMap& headers)
{
    if (!m_Initialized)
        return false;
    // Kept so that a later start without a config can use it again.
    m_DispatchConfig = config;
    RequestHeaderList list;
    for (const auto& [name, value] : headers)
        list.emplace_back(name, value);
    // The request headers are replaced on the job thread, where requests
    // are made: cleared here only while no job can use them.
    return m_Dispatcher.Start(m_DispatchConfig, list);
}

bool CloudServiceHandler::StartEventDispatcher(const DispatchConfig* const config,
                                               const EngineString* const headerPairs, const size_t count)
{
    if (!m_Initialized)
        return false;
    WWWRestHeaderMap headers;
    // An odd name at the end is dropped: with three strings, i = 0 takes the first two and i = 2
    // stops because 3 < 3 is false. Writing i + 1 < count also handles a count of 0, where count -
    // 1 would wrap. A repeated name keeps its last value.
    for (size_t i = 0; headerPairs != nullptr && i + 1 < count; i += 2)
        headers[headerPairs[i]] = headerPairs[i + 1];
    return StartEventDispatcher(config != nullptr ? *config : m_DispatchConfig, headers);
}

bool CloudServiceHandler::PauseEventDispatcher()
{
    return m_Initialized && m_Dispatcher.Pause();
}

bool CloudServiceHandler::StopEventDispatcher()
{
    return m_Initialized && m_Dispatcher.Stop();
}

bool CloudServiceHandler::ResetNetworkRetryIndex()
{
    if (!m_Initialized)
        return false;
    m_Dispatcher.ResetRetryIndex();
    return true;
}

bool CloudServiceHandler::QueueEvent(CloudEvent* const event)
{
    return m_Initialized && m_EventHandler.QueueEvent(event);
}

CloudFileDownloader* CloudServiceHandler::NewDownload(const char* const fileName, const char* const url)
{
    // The caller owns the returned download until it passes it to QueueDownload.
    if (!m_Initialized || !IsPlainPathSegment(fileName) || url == nullptr)
        return nullptr;
    CloudFileDownloader* const download = NewWithLabel<CloudFileDownloader>(MemoryLabel::CloudService);
    if (download == nullptr)
        return nullptr;
    download->GetClient().SetUrl(url);
    if (!download->SetPath(AppendPathName(m_ServiceFolder, fileName).c_str()))
    {
        DeleteWithLabel(download, MemoryLabel::CloudService);
        return nullptr;
    }
    return download;
}

void CloudServiceHandler::QueueDownload(const EngineString& fileName, CloudFileDownloader* const download)
{
    // One download runs at a time: only an entry that finds the list empty starts here, the others
    // wait for CompleteFirstDownload. The reference passed on is to the download itself, so it
    // does not depend on where the list stores its entries.
    m_Downloads.push_back(PendingDownload{fileName, download});
    if (m_Downloads.size() == 1)
        StartDownload(*download);
}

bool CloudServiceHandler::SaveFileFromServer(const char* const fileName, const char* const url,
                                             const WWWRestHeaderMap& headers)
{
    CloudFileDownloader* const download = NewDownload(fileName, url);
    if (download == nullptr)
        return false;
    // Set before queueing, which may start the request at once.
    download->RequestHeaders() = headers;
    QueueDownload(EngineString(fileName), download);
    return true;
}

bool CloudServiceHandler::SaveFileFromServer(const char* const fileName, const char* const url,
                                             const EngineString* const headerPairs, const size_t count,
                                             const ScriptingObject target, const char* const methodName)
{
    CloudFileDownloader* const download = NewDownload(fileName, url);
    if (download == nullptr)
        return false;
    for (size_t i = 0; headerPairs != nullptr && i + 1 < count; i += 2)
        download->GetClient().SetRequestHeader(headerPairs[i].c_str(), headerPairs[i + 1].c_str());
    // The handle keeps the target alive until its callback ran.
    if (target != nullptr)
        download->m_Target = ScriptingGCHandleNew(target);
    download->m_MethodName = methodName != nullptr ? methodName : "";
    QueueDownload(EngineString(fileName), download);
    return true;
}

bool CloudServiceHandler::Update()
{
    // True tells the caller that nothing was driven: the handler is not initialized or is of the
    // editor type. A normal update answers false.
    if (!m_Initialized || m_Type == kCloudServiceEditorAnalytics)
        return true;
    if (!m_Downloads.empty())
    {
        // The first entry is the only one started, so it alone is polled.
        CloudFileDownloader& download = *m_Downloads.front().download;
        download.GetClient().Update();
        if (download.IsComplete())
            CompleteFirstDownload();
    }
    m_EventHandler.UpdateFlushTimer();
    m_Dispatcher.Update();
    return false;
}

void CloudServiceHandler::CompleteFirstDownload()
{
    // Copied, because a callback may queue another download and so move the entries of the list.
    const PendingDownload pending = m_Downloads.front();
    CloudFileDownloader& download = *pending.download;
    WWWRestClient& client = download.GetClient();
    const uint32_t status = client.GetStatusCode();

    // Counts as changed unless the server's ETag equals the one sent. With If-None-Match "v1" and
    // a response of "v1\r", both trim to "v1" and the file is unchanged; without an ETag or a sent
    // value it stays true.
    download.m_Changed = true;
    if (const EngineString* const etag = client.GetResponseHeader("ETag"))
    {
        download.m_ETag = EngineString(TrimLineEnd(std::string_view(*etag)));
        if (const EngineString* const sent = client.GetRequestHeader("If-None-Match"))
            download.m_Changed = TrimLineEnd(std::string_view(*sent)) != std::string_view(download.m_ETag);
    }

    if (download.m_Target != kScriptingGCHandleNone && !download.m_MethodName.empty())
    {
        const ScriptingObject target = ScriptingGCHandleGetTarget(download.m_Target);
        ScriptingInvocation invocation(target, download.m_MethodName.c_str());
        // The order is the contract with the managed method: file name, ETag, changed flag, status
        // code.
        invocation.AddString(pending.fileName);
        invocation.AddString(download.m_ETag);
        invocation.AddBoolean(download.m_Changed);
        invocation.AddInt(static_cast<int32_t>(status));
        invocation.InvokeChecked();
    }
    if (m_Listener != nullptr)
        m_Listener->OnFileDownloaded(pending.fileName, download.m_ETag, download.m_Changed, status);

    // The callbacks may have shut the handler down, which destroyed the queue.
    if (m_Downloads.empty() || m_Downloads.front().download != &download)
        return;
    m_Downloads.erase(m_Downloads.begin());
    DeleteWithLabel(&download, MemoryLabel::CloudService);
    // A download queued by a callback found the finished one still listed and so was not started;
    // its turn comes here.
    if (!m_Downloads.empty())
        StartDownload(*m_Downloads.front().download);
}

void CloudServiceHandler::StartDownload(CloudFileDownloader& download)
{
    // A request that cannot start completes as failed, so that the queue
    // behind it goes on.
    if (!download.GetClient().Get())
        download.OnError();
}

void CloudServiceHandler::DestroyDownloads()
{
    // Moved out first, so the member is already empty while the downloads are deleted. The clear
    // is needed because a moved-from container is not guaranteed to be empty, and
    // CompleteFirstDownload tests for that after its callbacks.
    auto downloads = std::move(m_Downloads);
    m_Downloads.clear();
    for (const PendingDownload& pending : downloads)
        DeleteWithLabel(pending.download, MemoryLabel::CloudService);
}

bool CloudServiceHandler::SaveFile(const char* const fileName, const EngineString& data)
{
    return SaveFile(fileName, data.data(), data.size());
}

bool CloudServiceHandler::SaveFile(const char* const fileName, const void* const bytes, const size_t length)
{
    if (!m_Initialized || !IsPlainPathSegment(fileName))
        return false;
    FileEntry entry(AppendPathName(m_ServiceFolder, fileName).c_str());
    if (!entry.Exists() && !entry.CreateAsFile())
        return false;
    entry.SetFileFlags(kExcludeFromBackupFlags, kExcludeFromBackupFlags);
    FileAccessor file;
    if (!file.Open(entry, kFileOpenWrite))
        return false;
    uint64_t written = 0;
    // Zero length succeeds without a write, so bytes may then be null; null with a length fails,
    // and so does a short write. The file is closed in each case.
    const bool ok = length == 0 || (bytes != nullptr && file.Write(length, bytes, &written) && written == length);
    file.Close();
    return ok;
}

bool CloudServiceHandler::RestoreFile(const char* const fileName, EngineString& data)
{
    // Cleared up front, so a failure does not leave the caller's earlier content in place.
    data.clear();
    if (!m_Initialized || !IsPlainPathSegment(fileName))
        return false;
    FileAccessor file;
    if (!file.Open(AppendPathName(m_ServiceFolder, fileName).c_str(), kFileOpenRead))
        return false;
    const uint64_t size = file.Size();
    // An empty file answers false, which also keeps &data[0] from being taken on an empty string.
    bool ok = size != 0;
    if (ok)
    {
        data.resize(static_cast<size_t>(size));
        uint64_t count = 0;
        ok = file.Read(size, &data[0], &count) && count == size;
        if (!ok)
            data.clear();
    }
    file.Close();
    return ok;
}

bool CloudServiceHandler::RestoreFileAsync(const char* const fileName)
{
    // Only null is refused here. Another unusable name is found by RestoreFile in the job and
    // reported to the listener as a failure, so true means no more than that the job was queued.
    if (!m_Initialized || fileName == nullptr)
        return false;
    RestoreRequest* const request =
        NewWithLabel<RestoreRequest>(MemoryLabel::CloudService, RestoreRequest{this, EngineString(fileName)});
    if (request == nullptr)
        return false;
    if (!m_Scheduler.ScheduleJob(&RestoreFileJob, request))
    {
        DeleteWithLabel(request, MemoryLabel::CloudService);
        return false;
    }
    return true;
}

void CloudServiceHandler::RestoreFileJob(void* const userData)
{
    RestoreRequest* const request = static_cast<RestoreRequest*>(userData);
    CloudServiceHandler& handler = *request->handler;
    EngineString data;
    // Runs on the job thread, and so does the listener's callback, which hears of failures too.
    const bool success = handler.RestoreFile(request->fileName.c_str(), data);
    if (handler.m_Listener != nullptr)
        handler.m_Listener->OnFileRestored(request->fileName, data, success);
    // Deleted last, since the listener is given the request's own file name.
    DeleteWithLabel(request, MemoryLabel::CloudService);
}
} // namespace DerozEngine::CloudWebService
