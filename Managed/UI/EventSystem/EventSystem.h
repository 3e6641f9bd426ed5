#pragma once

#include <cstdint>

#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozEngine::EventSystems
{
class BaseEventData;
class BaseInputModule;
class PointerEventData;

// Routes input to the UI: the current event system ticks its input modules
// every frame, picks one and lets it process; it owns the selection and
// raycasts a pointer through every registered raycaster, front to back.
class EventSystem final : public UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    using ModuleList = System::Collections::Generic::List<BaseInputModule*>;
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    // Field initialisers.
    void Construct();

    static EventSystem* get_current() { return s_Current; }
    static void set_current(EventSystem* value) { s_Current = value; }

    GameObject* get_firstSelectedGameObject() const { return m_FirstSelected; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    bool get_sendNavigationEvents() const { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(const bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    void set_pixelDragThreshold(const int32_t value) { m_DragThreshold = value; }
    BaseInputModule* get_currentInputModule() const { return m_CurrentInputModule; }
    GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected; }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // Obsolete: always null.
    GameObject* get_lastSelectedGameObject() const { return nullptr; }

    // Refills the module list from the game object's modules, dropping the
    // destroyed and inactive ones.
    void UpdateModules();
    // Deselects the old selection and selects the new one; a call from inside
    // a selection change is logged and changes nothing.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
    void SetSelectedGameObject(GameObject* selected);
    // Clears the list, appends the hits of every active raycaster, sorts them
    // front to back.
    void RaycastAll(PointerEventData* eventData, ResultList* raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    // Only the current event system ticks its modules and processes input.
    void Update();
    System::String* ToString() override;

    // Negative when lhs comes first: camera depth, raycaster priorities,
    // sorting layer and order, depth, distance, index.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);

    // Registered fields, in declaration order.
    ModuleList* m_SystemInputModules;
    BaseInputModule* m_CurrentInputModule;
    GameObject* m_FirstSelected;
    bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
    GameObject* m_CurrentSelected;
    bool m_SelectionGuard;
    BaseEventData* m_DummyData;

    static EventSystem* s_Current;
    static System::Comparison<RaycastResult>* s_RaycastComparer;

    static constexpr int32_t kDefaultDragThreshold = 5;
    static constexpr const char* kLastSelectedObsoleteText = "lastSelectedGameObject is no longer supported";

private:
    BaseEventData* DummyData();
    void TickModules();
    void ChangeEventModule(BaseInputModule* module);
    static System::Comparison<RaycastResult>* Comparer();
};
} // namespace DerozEngine::EventSystems
