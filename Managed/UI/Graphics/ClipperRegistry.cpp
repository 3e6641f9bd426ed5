#include "Managed/UI/Graphics/ClipperRegistry.h"

#include "Managed/UI/UIThreadCheck.h"

namespace DerozEngine::UI
{
ClipperRegistry* ClipperRegistry::s_Instance = nullptr;

void ClipperRegistry::Construct()
{
    m_Clippers = IndexedSet<IClipper*>::New();
}

ClipperRegistry* ClipperRegistry::get_instance()
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (s_Instance == nullptr)
    {
        ClipperRegistry* const registry = ManagedNew<ClipperRegistry>();
        registry->Construct();
        s_Instance = registry;
    }
    return s_Instance;
}

void ClipperRegistry::Cull()
{
    for (int32_t index = 0; index < m_Clippers->get_Count(); ++index)
        m_Clippers->get_Item(index)->PerformClipping();
}

void ClipperRegistry::Register(IClipper* c)
{
    if (c == nullptr)
        return;
    get_instance()->m_Clippers->AddUnique(c);
}

void ClipperRegistry::Unregister(IClipper* c)
{
    get_instance()->m_Clippers->Remove(c);
}
} // namespace DerozEngine::UI
