#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

namespace DerozEngine::CloudWebService
{
class CloudServiceHandler;
}

// The global manager (class 301, context slot 20) owning one cloud service
// handler per service type: created on demand, updated every frame while
// initialized, shut down when play ends or the manager goes. Main thread.
class CloudWebServicesManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 301;
    using Handler = DerozEngine::CloudWebService::CloudServiceHandler;

    explicit CloudWebServicesManager(MemoryLabel label = MemoryLabel::CloudService);
    ~CloudWebServicesManager() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The type's handler, made when missing; null for types outside 1-2.
    Handler* GetOrCreateHandler(int32_t type);
    // Forgets the handler's type (from its destructor).
    void RemoveHandler(Handler& handler);
    void AddToUpdateList(Handler& handler);
    void RemoveFromUpdateList(Handler& handler);

    // The per-frame update: each listed handler's Update; one answering true
    // leaves the list.
    void UpdateServices();
    // Shuts down every handler but the editor analytics one.
    void ShutdownServices();

    size_t GetHandlerCount() const { return m_Services.size(); }
    size_t GetUpdateListSize() const { return m_UpdateList.size(); }

    static void RegisterClassInfo();

private:
    std::map<int32_t, Handler*, std::less<int32_t>,
             STLLabelAllocator<std::pair<const int32_t, Handler*>, MemoryLabel::CloudService>>
        m_Services;
    std::list<Handler*, STLLabelAllocator<Handler*, MemoryLabel::CloudService>> m_UpdateList;
};

// The manager in context slot 20, or null.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
