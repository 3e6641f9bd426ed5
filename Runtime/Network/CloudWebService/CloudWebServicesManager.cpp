#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

using DerozEngine::CloudWebService::CloudServiceHandler;
using DerozEngine::CloudWebService::CloudServiceType;

namespace
{
constexpr int kCloudWebServicesManagerVersion = 1;

void UpdateCloudServices()
{
    if (CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr())
        manager->UpdateServices();
}

void ShutdownCloudServices()
{
    if (CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr())
        manager->ShutdownServices();
}
} // namespace

CloudWebServicesManager::CloudWebServicesManager(const MemoryLabel label) : GlobalGameManager(label)
{
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.exitPlayMode.Register(&ShutdownCloudServices);
    callbacks.beforeScriptReload.Register(&ShutdownCloudServices);
    GetPlayerLoopHooks().cloudServicesUpdate = &UpdateCloudServices;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    callbacks.exitPlayMode.Unregister(&ShutdownCloudServices);
    callbacks.beforeScriptReload.Unregister(&ShutdownCloudServices);
    if (GetPlayerLoopHooks().cloudServicesUpdate == &UpdateCloudServices)
        GetPlayerLoopHooks().cloudServicesUpdate = nullptr;

    // Each handler's destructor erases its own entry: work on a copy.
    const auto services = m_Services;
    m_UpdateList.clear();
    for (const auto& [type, handler] : services)
    {
        handler->Shutdown();
        handler->Release();
    }
    m_Services.clear();
}

template <class TransferFunction>
void CloudWebServicesManager::Transfer(TransferFunction&)
{
}

IMPLEMENT_OBJECT_TRANSFERS(CloudWebServicesManager, "CloudWebServicesManager", kCloudWebServicesManagerVersion)

CloudServiceHandler* CloudWebServicesManager::GetOrCreateHandler(const int32_t type)
{
    const auto found = m_Services.find(type);
    if (found != m_Services.end())
        return found->second;
    if (type <= DerozEngine::CloudWebService::kCloudServiceUnknownType ||
        type >= DerozEngine::CloudWebService::kCloudServiceTypeCount)
        return nullptr;
    CloudServiceHandler* const handler = NewWithLabel<CloudServiceHandler>(MemoryLabel::CloudService);
    if (handler == nullptr)
        return nullptr;
    m_Services.emplace(type, handler);
    handler->SetServiceType(static_cast<CloudServiceType>(type));
    return handler;
}

void CloudWebServicesManager::RemoveHandler(CloudServiceHandler& handler)
{
    const auto found = m_Services.find(handler.GetServiceType());
    if (found != m_Services.end() && found->second == &handler)
        m_Services.erase(found);
}

void CloudWebServicesManager::AddToUpdateList(CloudServiceHandler& handler)
{
    m_UpdateList.push_back(&handler);
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandler& handler)
{
    m_UpdateList.remove(&handler);
}

void CloudWebServicesManager::UpdateServices()
{
    // A handler's callbacks run managed code that may shut handlers down
    // (which takes them off the list): the walk goes over a copy and skips
    // the handlers no longer listed.
    const auto listed = m_UpdateList;
    for (CloudServiceHandler* const handler : listed)
    {
        if (std::find(m_UpdateList.begin(), m_UpdateList.end(), handler) == m_UpdateList.end())
            continue;
        if (handler->Update())
            RemoveFromUpdateList(*handler);
    }
}

void CloudWebServicesManager::ShutdownServices()
{
    const auto services = m_Services;
    for (const auto& [type, handler] : services)
    {
        if (type != DerozEngine::CloudWebService::kCloudServiceEditorAnalytics)
            handler->Shutdown();
    }
}

void CloudWebServicesManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "CloudWebServicesManager",
                          sizeof(CloudWebServicesManager), &ProduceObject<CloudWebServicesManager>, false);
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return static_cast<CloudWebServicesManager*>(GetManagerPointerFromContext(kCloudWebServicesManager));
}
