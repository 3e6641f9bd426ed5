#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

class MonoBehaviour;
struct OnGUIPassSteps;

// Runs the OnGUI pass: once per frame for every queued input event and once
// per rendered display as a repaint. Each pass makes the event current,
// lets the behaviours without automatic layout run first, then runs a layout
// event for the others, calls them in depth order and moves the keyboard
// focus on Tab. Main thread only.
class OnGUIDispatcher
{
public:
    OnGUIDispatcher();
    OnGUIDispatcher(const OnGUIDispatcher&) = delete;
    OnGUIDispatcher& operator=(const OnGUIDispatcher&) = delete;

    // Moves the behaviour's node to the end of the OnGUI behaviours.
    void AddGUIBehaviour(ListNode<MonoBehaviour>& node)
    {
        KeepWalkBeforeChange();
        m_Behaviours.push_back(node);
    }
    // A running pass looks its remaining behaviours up again afterwards.
    void RemoveGUIBehaviour(ListNode<MonoBehaviour>& node)
    {
        KeepWalkBeforeChange();
        node.RemoveFromList();
        ++m_RemovalCount;
    }
    bool HasBehaviours() const { return !m_Behaviours.empty(); }

    // The player loop's event hook: the GUI gets every queued event but the
    // mouse moves; the ones it used leave the queue.
    void ProcessQueuedEvents();
    // The repaint hook: the display's last queued event as a repaint.
    void RepaintDisplay(int displayIndex);
    // One pass; the event's type afterwards is copied back. True when used.
    bool DoGUIEvent(InputEvent& event, bool isInputEvent);

    float GetLastInputTime(const int displayIndex) const { return m_LastInputTime[displayIndex]; }

private:
    // A participant of the pass: the pointer is used while no behaviour
    // left the list since the pass began, else the instance identifier.
    struct Participant
    {
        MonoBehaviour* behaviour;
        int32_t instanceID;
    };
    struct DepthNode
    {
        int32_t depth;
        Participant participant;
    };

    MonoBehaviour* Resolve(const Participant& participant, uint32_t removalsAtStart) const;
    // Appends to the deferred list at out (its size is the room), growing it
    // when full; where the next one goes.
    Participant* Defer(Participant* out, const Participant& participant)
    {
        if (out == m_Deferred.data() + m_Deferred.size()) [[unlikely]]
            out = GrowDeferred(out);
        *out++ = participant;
        return out;
    }
    [[gnu::noinline]] Participant* GrowDeferred(Participant* out);
    // The outermost pass's first loop over the list itself, in a frame of its
    // own: the behaviours of the display bit without layout called until one
    // uses the event, the layout ones deferred; stops after a change keeps a
    // copy of the walk, leaving the count of nodes visited in m_WalkVisited.
    struct WalkResult
    {
        Participant* deferredOut;
        bool used;
    };
    // The count of a walk's participants up to and including the behaviour.
    [[gnu::noinline]] static size_t CountThrough(const dynamic_array<Participant>& walk,
                                                 const MonoBehaviour* behaviour);
    [[gnu::noinline]] WalkResult WalkList(int32_t displayBit, const OnGUIPassSteps& steps, Participant* deferredOut);
    // A pass walking the list itself copies it, as the pass found it, before
    // the first change: the pass goes on from the copy.
    void KeepWalkBeforeChange()
    {
        if (m_WalkingList && !m_WalkKept) [[unlikely]]
            KeepWalk();
    }
    [[gnu::noinline]] void KeepWalk();
    // The walk as a copy of the list (participants and their identifiers).
    void CopyWalk(dynamic_array<Participant>& into) const;
    // The outermost pass's walk of the list, for the time of its first loop.
    struct ListWalkScope
    {
        explicit ListWalkScope(OnGUIDispatcher& dispatcher);
        ~ListWalkScope();
        ListWalkScope(const ListWalkScope&) = delete;
        ListWalkScope& operator=(const ListWalkScope&) = delete;

        OnGUIDispatcher& dispatcher;
        const bool walksList;
    };
    bool CallGUI(const Participant& participant, uint32_t removalsAtStart, bool layout,
                 const OnGUIPassSteps& steps) const;
    // The layout event's calls of the deferred behaviours, in a frame of
    // their own (the loop's pointers stay in registers): each one's depth
    // after its call noted from out on; where the next node goes.
    [[gnu::noinline]] DepthNode* LayoutDeferred(const OnGUIPassSteps& steps, uint32_t removalsAtStart,
                                                const DisplayGUIState& state, DepthNode* out) const;
    // The input event's calls of the layout behaviours in depth order until
    // one uses the event, in a frame of their own; whether one did.
    [[gnu::noinline]] bool CallByDepthUntilUsed(const OnGUIPassSteps& steps, uint32_t removalsAtStart) const;

    List<MonoBehaviour> m_Behaviours;
    bool m_MouseUsed;
    dynamic_array<DepthNode> m_DepthList;
    // Per pass; kept to reuse their storage.
    uint32_t m_RemovalCount;
    dynamic_array<Participant> m_Deferred;
    // The outermost pass walks the list itself until a change keeps a copy
    // (m_KeptWalk); a nested pass copies the list into m_Walk first.
    bool m_WalkingList;
    bool m_WalkKept;
    size_t m_WalkVisited;
    dynamic_array<Participant> m_KeptWalk;
    dynamic_array<Participant> m_Walk;
    dynamic_array<ControlIDList*> m_TabLists;
    dynamic_array<int32_t> m_UsedIndices;
    float m_LastInputTime[kGUIDisplayCount];
    InputEvent m_LastEvent[kGUIDisplayCount];
    int32_t m_SavedKeyboardControl[kGUIDisplayCount];
};

// Null outside the module's life.
OnGUIDispatcher* GetOnGUIDispatcher();
void CreateOnGUIDispatcher();
void DestroyOnGUIDispatcher();
