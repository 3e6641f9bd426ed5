#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Network/CloudWebService/RestFileDownloader.h"

namespace DerozEngine::CloudWebService
{
// A file download of the cloud services: its own client, whose downloader it
// is, and what the download's callbacks report (the ETag, whether the file
// changed, the managed target and method told of the result).
template <typename Client, typename HeaderMap>
class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader() { m_Client.SetDownloader(this); }
    ~WebFileDownloader() override
    {
        if (m_Target != kScriptingGCHandleNone)
            ScriptingGCHandleFree(m_Target);
    }

    bool SetPath(const char* path) override
    {
        m_FileName = path != nullptr ? path : "";
        return RestFileDownloader::SetPath(path);
    }

    Client& GetClient() { return m_Client; }
    HeaderMap& RequestHeaders() { return m_Client.RequestHeaders(); }
    const EngineString& GetFileName() const { return m_FileName; }

    EngineString m_ETag;
    bool m_Changed = false;
    // A strong handle of the managed object to call back (none by default).
    ScriptingGCHandle m_Target = kScriptingGCHandleNone;
    EngineString m_MethodName;

private:
    Client m_Client;
    EngineString m_FileName;
};
} // namespace DerozEngine::CloudWebService
