#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::EventSystems
{
// Lets scene data attach callbacks to any UI event of its object: each event
// it receives runs the callbacks of the entries registered for that kind, in
// list order.
class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
    DEROZ_MANAGED_CLASS()

public:
    // Stored in scene data: the values are fixed.
    enum class EventTriggerType : int32_t
    {
        PointerEnter = 0,
        PointerExit = 1,
        PointerDown = 2,
        PointerUp = 3,
        PointerClick = 4,
        Drag = 5,
        Drop = 6,
        Scroll = 7,
        UpdateSelected = 8,
        Select = 9,
        Deselect = 10,
        Move = 11,
        InitializePotentialDrag = 12,
        BeginDrag = 13,
        EndDrag = 14,
        Submit = 15,
        Cancel = 16,
    };

    // The event of an entry; its argument is the event data received.
    class TriggerEvent final : public Events::ScriptEvent<BaseEventData*>
    {
        DEROZ_MANAGED_CLASS()
    };

    class Entry final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        // A pointer-click entry with an empty callback.
        void Construct();

        EventTriggerType eventID;
        TriggerEvent* callback;
    };

    using EntryList = System::Collections::Generic::List<Entry*>;

    // The entries, made empty on first use.
    EntryList* get_triggers();
    void set_triggers(EntryList* value) { m_Delegates = value; }

#define DEROZ_UI_EVENT_TRIGGER_HANDLER(Handler, Operation, Data, Name) void Operation(Data* eventData) override;
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_TRIGGER_HANDLER)
#undef DEROZ_UI_EVENT_TRIGGER_HANDLER

    // Registered fields, in declaration order. Nothing reads or writes the
    // obsolete first one.
    EntryList* delegates;
    EntryList* m_Delegates;

    static constexpr const char* kDelegatesObsoleteText = "Please use triggers instead (DerozUpgradable) -> triggers";

private:
    void Execute(EventTriggerType id, BaseEventData* eventData);
};
} // namespace DerozEngine::EventSystems
