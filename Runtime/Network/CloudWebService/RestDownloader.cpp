#include "Runtime/Network/CloudWebService/RestDownloader.h"

namespace DerozEngine::CloudWebService
{
uint64_t RestDownloader::OnData(const void*, const uint64_t size)
{
    return size;
}

void RestDownloader::OnSuccess()
{
    Complete(false);
}

void RestDownloader::OnError()
{
    Complete(true);
}

void RestDownloader::Complete(const bool error)
{
    m_Completed = true;
    m_Error = error;
    if (m_Listener != nullptr)
        m_Listener->OnRequestCompleted(this);
}
} // namespace DerozEngine::CloudWebService
