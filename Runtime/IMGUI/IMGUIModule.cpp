#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
constexpr size_t kIMGUIModuleAlignment = 16;
IMGUIStateHooks gIMGUIStateHooks;

void IMGUIModuleNothing()
{
}
} // namespace

ManagedClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    // The managed GUI classes register with the GUI state; none is known yet.
    return nullptr;
}

void SetIMGUIStateHooks(const IMGUIStateHooks& hooks)
{
    gIMGUIStateHooks = hooks;
}

void InitializeIMGUI()
{
    if (gIMGUIStateHooks.initialize != nullptr)
        gIMGUIStateHooks.initialize();
}

void CleanupIMGUI()
{
    if (gIMGUIStateHooks.cleanup != nullptr)
        gIMGUIStateHooks.cleanup();
}

void IMGUIModule::Create()
{
    if (GetIIMGUI() != nullptr)
        return;
    void* memory = NewWithLabel(sizeof(IMGUIModule), MemoryLabel::EditorGui, kIMGUIModuleAlignment, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    SetIIMGUI(::new (memory) IMGUIModule());
    InitializeIMGUI();
}

void IMGUIModule::Destroy()
{
    IIMGUI* module = GetIIMGUI();
    if (module == nullptr)
        return;
    CleanupIMGUI();
    IMGUIModule* object = static_cast<IMGUIModule*>(GetIIMGUI());
    object->~IMGUIModule();
    DeleteWithLabel(static_cast<void*>(object), MemoryLabel::EditorGui);
    SetIIMGUI(nullptr);
}

void RegisterIMGUIModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.postInitialize.Register(&IMGUIModuleNothing);
    callbacks.initialize.Register(&IMGUIModule::Create);
    callbacks.cleanup.Register(&IMGUIModule::Destroy);
}
