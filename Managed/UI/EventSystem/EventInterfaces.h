/*
 * Defines the contract between UI events and the components that handle them: seventeen small
 * interfaces, each with one operation taking one kind of event data. A local macro generates the
 * interfaces and is undefined at the end. DEROZ_UI_EVENT_KINDS lists the same kinds as a table and
 * stays defined, so an including file can pass its own macro as X and expand code for every kind.
 * The interfaces and the table are separate lists, so a new kind has to be entered in both with
 * matching operation and data type.
 */
#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

// Declared outside the namespace on purpose: inside it, the name would denote a different type
// from the global one.
struct ManagedClass;

namespace DerozEngine::EventSystems
{
// Declarations are enough here because the operations take pointers. A handler that reads its
// event data needs the header that defines the record.
class AxisEventData;
class BaseEventData;
class PointerEventData;

// Marker of every UI event handler interface. Handlers derive from it
// virtually: a component implementing several handler interfaces holds one
// marker.
class IEventSystemHandler : public System::Interface
{
public:
    // An inline static gives the whole program a single slot, null until something assigns it.
    // Each generated interface declares its own s_Class, which hides this one; without that, all
    // kinds would share the marker's slot.
    inline static ManagedClass* s_Class = nullptr;
};

// One interface per event kind; a component receives an event because it
// implements the interface (ExecuteEvents finds it over the component list).
#define DEROZ_UI_HANDLER_INTERFACE(Name, Operation, Data)                                                              \
    class Name : public virtual IEventSystemHandler                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        inline static ManagedClass* s_Class = nullptr;                                                                 \
        using EventData = Data;                                                                                        \
        virtual void Operation(Data* eventData) = 0;                                                                   \
    };

// The IMoveHandler entry, for example, yields a class with a pure virtual OnMove(AxisEventData*)
// and EventData naming AxisEventData, so a template given just the interface can find its data
// type. Because the marker is a virtual base, C++ does not allow a static_cast from the marker
// down to one of these interfaces; that step needs a dynamic_cast or another lookup. In the table
// below, the function name is a column of its own since it can't be derived from the interface:
// initializePotentialDrag lacks the Handler ending the others have.
DEROZ_UI_HANDLER_INTERFACE(IPointerEnterHandler, OnPointerEnter, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IPointerExitHandler, OnPointerExit, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IPointerDownHandler, OnPointerDown, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IPointerUpHandler, OnPointerUp, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IPointerClickHandler, OnPointerClick, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IBeginDragHandler, OnBeginDrag, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IDragHandler, OnDrag, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IEndDragHandler, OnEndDrag, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IDropHandler, OnDrop, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IScrollHandler, OnScroll, PointerEventData)
DEROZ_UI_HANDLER_INTERFACE(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
DEROZ_UI_HANDLER_INTERFACE(ISelectHandler, OnSelect, BaseEventData)
DEROZ_UI_HANDLER_INTERFACE(IDeselectHandler, OnDeselect, BaseEventData)
DEROZ_UI_HANDLER_INTERFACE(IMoveHandler, OnMove, AxisEventData)
DEROZ_UI_HANDLER_INTERFACE(ISubmitHandler, OnSubmit, BaseEventData)
DEROZ_UI_HANDLER_INTERFACE(ICancelHandler, OnCancel, BaseEventData)

// Every event kind: (interface, its operation, its event data, the name of
// ExecuteEvents' ready-made event function), in declaration order.
#define DEROZ_UI_EVENT_KINDS(X)                                                                                        \
    X(IPointerEnterHandler, OnPointerEnter, PointerEventData, pointerEnterHandler)                                     \
    X(IPointerExitHandler, OnPointerExit, PointerEventData, pointerExitHandler)                                        \
    X(IPointerDownHandler, OnPointerDown, PointerEventData, pointerDownHandler)                                        \
    X(IPointerUpHandler, OnPointerUp, PointerEventData, pointerUpHandler)                                              \
    X(IPointerClickHandler, OnPointerClick, PointerEventData, pointerClickHandler)                                     \
    X(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData, initializePotentialDrag)           \
    X(IBeginDragHandler, OnBeginDrag, PointerEventData, beginDragHandler)                                              \
    X(IDragHandler, OnDrag, PointerEventData, dragHandler)                                                             \
    X(IEndDragHandler, OnEndDrag, PointerEventData, endDragHandler)                                                    \
    X(IDropHandler, OnDrop, PointerEventData, dropHandler)                                                             \
    X(IScrollHandler, OnScroll, PointerEventData, scrollHandler)                                                       \
    X(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData, updateSelectedHandler)                                  \
    X(ISelectHandler, OnSelect, BaseEventData, selectHandler)                                                          \
    X(IDeselectHandler, OnDeselect, BaseEventData, deselectHandler)                                                    \
    X(IMoveHandler, OnMove, AxisEventData, moveHandler)                                                                \
    X(ISubmitHandler, OnSubmit, BaseEventData, submitHandler)                                                          \
    X(ICancelHandler, OnCancel, BaseEventData, cancelHandler)

#undef DEROZ_UI_HANDLER_INTERFACE
} // namespace DerozEngine::EventSystems
