#include "Runtime/Network/CloudWebService/RestFileDownloader.h"

#include <string_view>

namespace DerozEngine::CloudWebService
{
namespace
{
bool ClimbsOutOfItsFolder(const std::string_view path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_FileReady && m_File.IsOpen())
        m_File.Close();
    m_Opened = false;
}

uint64_t RestFileDownloader::OnData(const void* const bytes, const uint64_t size)
{
    if (m_OpenFailed || !m_FileReady)
        return 0;
    if (!m_Opened)
    {
        m_Entry.SetFileFlags(kExcludeFromBackupFlags, kExcludeFromBackupFlags);
        m_Opened = m_File.Open(m_Entry, kFileOpenWrite);
        m_OpenFailed = !m_Opened;
        if (m_OpenFailed)
            return 0;
    }
    uint64_t written = 0;
    if (size != 0 && !m_File.Write(size, bytes, &written))
        return 0;
    m_BytesWritten += written;
    return written;
}

void RestFileDownloader::OnSuccess()
{
    CloseFile();
    RestDownloader::OnSuccess();
}

void RestFileDownloader::OnError()
{
    CloseFile();
    RestDownloader::OnError();
}

bool RestFileDownloader::SetPath(const char* const path)
{
    CloseFile();
    m_FileReady = false;
    m_OpenFailed = false;
    m_BytesWritten = 0;
    m_Path = path != nullptr ? path : "";
    if (m_Path.empty() || ClimbsOutOfItsFolder(std::string_view(m_Path)))
        return false;
    m_Entry.SetPath(m_Path.c_str());
    if (!m_Entry.Exists() && !m_Entry.CreateAsFile())
        return false;
    m_FileReady = true;
    return true;
}
} // namespace DerozEngine::CloudWebService
