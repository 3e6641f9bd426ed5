#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Network/CloudWebService/RestDownloader.h"

namespace DerozEngine::CloudWebService
{
// Writes a successful response's body into the file of its path. The file
// is created by SetPath and opened (truncated) only when data arrives, so a
// request that fails or answers "not modified" leaves it as it was.
class RestFileDownloader : public RestDownloader
{
public:
    // The file flag that keeps a downloaded file out of backups.
    static constexpr uint32_t kExcludeFromBackupFlags = 10;

    using RestDownloader::RestDownloader;
    ~RestFileDownloader() override;

    // 0 when the file cannot be opened.
    uint64_t OnData(const void* bytes, uint64_t size) override;
    void SetContext(void* context) override { m_Context = context; }
    void OnSuccess() override;
    void OnError() override;
    // Closes the current file and takes the new path, creating the file when
    // missing; false when it cannot be created or the path climbs out of its
    // folder ("..").
    bool SetPath(const char* path) override;

    const EngineString& GetPath() const { return m_Path; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    bool HasOpenFailed() const { return m_OpenFailed; }

private:
    void CloseFile();

    bool m_FileReady = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    EngineString m_Path;
    FileEntry m_Entry;
    FileAccessor m_File;
    uint64_t m_BytesWritten = 0;
    void* m_Context = nullptr;
};
} // namespace DerozEngine::CloudWebService
