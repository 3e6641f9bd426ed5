/*
 * Delivers queued input and repaints to the behaviours' OnGUI; ProcessQueuedEvents and
 * RepaintDisplay both end in DoGUIEvent, which is one pass. A pass walks the behaviour list,
 * calling those without layout and deferring the others, then sends the deferred ones a layout
 * event to learn their depths, and last calls them by depth, ascending for input and descending
 * for a repaint. Scripts can change the list in the middle of this, so participants are resolved
 * again after a removal and the walk moves to a copy after a change. Keyboard focus and mouse use
 * carry over between passes in members.
 */
#include "Runtime/IMGUI/OnGUIDispatcher.h"

#include <algorithm>

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
OnGUIDispatcher* gOnGUIDispatcher = nullptr;

constexpr int32_t kTabCharacter = 9;
constexpr int32_t kBackTabCharacter = 25;
constexpr int32_t kShiftModifier = 1;

// A behaviour of the list that still lives and still takes part.
MonoBehaviour* GUIBehaviourFromID(const int32_t instanceID)
{
    // Looking up by identifier touches no memory of the behaviour, which may have been destroyed
    // since the pass noted it.
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(MonoBehaviour::kClassID))
        return nullptr;
    MonoBehaviour* const behaviour = static_cast<MonoBehaviour*>(object);
    // A behaviour that is alive but has left the list is dropped too; one that was removed and
    // added again is still found.
    return behaviour->GetGUINode().IsInList() ? behaviour : nullptr;
}

void MakeMasterEventCurrent(const int32_t displayIndex)
{
    const ScriptingMethod method = GetIMGUIScriptingClasses().eventInternalMakeMasterEventCurrent;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.AddInt(displayIndex);
    invocation.InvokeChecked();
}

void SendMouseMoved()
{
    const ScriptingMethod method = GetIMGUIScriptingClasses().sendMouseEventsSetMouseMoved;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.InvokeChecked();
}

// Pops the display pushed for a pass on every way out.
struct GUIDisplayScope
{
    ~GUIDisplayScope() { PopGUIDisplay(); }
};
} // namespace

OnGUIDispatcher::OnGUIDispatcher()
    : m_MouseUsed(false), m_DepthList(MemoryLabel::EditorGui), m_RemovalCount(0), m_Deferred(MemoryLabel::EditorGui),
      m_WalkingList(false), m_WalkKept(false), m_WalkVisited(0), m_KeptWalk(MemoryLabel::EditorGui),
      m_Walk(MemoryLabel::EditorGui), m_TabLists(MemoryLabel::EditorGui), m_UsedIndices(MemoryLabel::EditorGui)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        m_LastInputTime[display] = 0.0f;
        // Gives each display an event to copy, so RepaintDisplay works before any input has
        // arrived for it.
        m_LastEvent[display] = InputEvent(display);
        m_LastEvent[display].type = 0;
        m_SavedKeyboardControl[display] = 0;
    }
}

// A single removal of any behaviour switches the whole rest of the pass to identifiers: with a
// count of 5 at the start and 6 now, no stored pointer is used again. Additions do not count, as
// they leave the stored pointers valid.
MonoBehaviour* OnGUIDispatcher::Resolve(const Participant& participant, const uint32_t removalsAtStart) const
{
    return m_RemovalCount == removalsAtStart ? participant.behaviour : GUIBehaviourFromID(participant.instanceID);
}

void OnGUIDispatcher::CopyWalk(dynamic_array<Participant>& into) const
{
    // Counted first, then written in place: no capacity test per participant.
    into.resize_uninitialized(m_Behaviours.size());
    Participant* participantOut = into.data();
    for (const ListNode<MonoBehaviour>* node = m_Behaviours.first(); node != nullptr && node != m_Behaviours.end();
         node = node->GetNext())
    {
        MonoBehaviour* const owner = node->GetOwner();
        *participantOut++ = Participant{owner, owner->GetInstanceID()};
    }
}

// Has to run before the list changes, so that the copy still holds the node about to move or go.
// Setting m_WalkKept stops later changes in the same walk from overwriting it.
void OnGUIDispatcher::KeepWalk()
{
    CopyWalk(m_KeptWalk);
    m_WalkKept = true;
}

// walksList is read from the flag before the body raises it, so the outermost pass gets true and a
// pass started from inside its walk gets false. Clearing m_WalkKept discards the copy of an
// earlier pass.
OnGUIDispatcher::ListWalkScope::ListWalkScope(OnGUIDispatcher& dispatcher)
    : dispatcher(dispatcher), walksList(!dispatcher.m_WalkingList)
{
    if (walksList)
    {
        dispatcher.m_WalkingList = true;
        dispatcher.m_WalkKept = false;
    }
}

OnGUIDispatcher::ListWalkScope::~ListWalkScope()
{
    // Only the scope that raised the flag lowers it. It stays up while DoGUIEvent finishes the
    // kept copy, so a nested pass cannot begin a list walk and replace that copy.
    if (walksList)
        dispatcher.m_WalkingList = false;
}

[[gnu::always_inline]] inline bool OnGUIDispatcher::CallGUI(const Participant& participant,
                                                            const uint32_t removalsAtStart, const bool layout,
                                                            const OnGUIPassSteps& steps) const
{
    MonoBehaviour* const behaviour = Resolve(participant, removalsAtStart);
    return behaviour != nullptr && DoBehaviourOnGUI(*behaviour, layout, steps);
}

void OnGUIDispatcher::ProcessQueuedEvents()
{
    GUIEventManager* const queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    // Noted before the passes run, because used events leave the queue below. A display without a
    // queued event keeps the one it had.
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        if (const InputEvent* const last = queue->FindLastForDisplay(display))
            m_LastEvent[display] = *last;
    }

    m_UsedIndices.clear();
    // Scripts may pop events while the pass runs: the count is read afresh.
    for (int index = 0; index < queue->GetCount(); ++index)
    {
        // The pass gets a copy, since scripts may change the queue meanwhile; DoGUIEvent writes
        // the resulting type into it.
        InputEvent event = *queue->GetEventAt(index);
        if (event.type == InputEvent::kMouseMove)
            continue;
        if ((event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp ||
             event.type == InputEvent::kKeyDown) &&
            event.displayIndex >= 0 && event.displayIndex < kGUIDisplayCount)
        {
            const TimeManager* const time = GetTimeManagerPtr();
            m_LastInputTime[event.displayIndex] = time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
        }
        DoGUIEvent(event, true);
        if (event.type == InputEvent::kUsed)
            m_UsedIndices.push_back(index);
    }
    // Removes from the back so that the earlier indices stay right: with 1 and 3 used, taking out
    // 1 first would move the other event to index 2.
    for (size_t i = m_UsedIndices.size(); i > 0; --i)
        queue->RemoveAt(m_UsedIndices[i - 1]);
}

void OnGUIDispatcher::RepaintDisplay(const int displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kGUIDisplayCount)
        return;
    // After a repaint, text-field input is on only if something during the pass turned it on.
    if (InputManager* const input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent event = m_LastEvent[displayIndex];
    event.type = InputEvent::kRepaint;
    event.displayIndex = displayIndex;
    DoGUIEvent(event, false);
}

// Compares addresses only, so the behaviour may already be destroyed. In a walk of A, B, C the
// result for B is 2, the index to go on from; a behaviour not found gives the full size, which
// leaves nothing to call.
size_t OnGUIDispatcher::CountThrough(const dynamic_array<Participant>& walk, const MonoBehaviour* const behaviour)
{
    size_t index = 0;
    while (index < walk.size() && walk[index].behaviour != behaviour)
        ++index;
    return index < walk.size() ? index + 1 : walk.size();
}

OnGUIDispatcher::Participant* OnGUIDispatcher::GrowDeferred(Participant* const out)
{
    // The count is taken before the resize, which may move the storage and leave out dangling.
    // Room grows from 0 to 8, then to 24 and 56, and callers must go on with the returned pointer.
    const size_t written = size_t(out - m_Deferred.data());
    m_Deferred.resize_uninitialized(written * 2 + 8);
    return m_Deferred.data() + written;
}

OnGUIDispatcher::WalkResult OnGUIDispatcher::WalkList(const int32_t displayBit, const OnGUIPassSteps& steps,
                                                      Participant* deferredOut)
{
    bool used = false;
    for (ListNode<MonoBehaviour>* node = m_Behaviours.first(); node != nullptr && node != m_Behaviours.end();
         node = node->GetNext())
    {
        MonoBehaviour* const behaviour = node->GetOwner();
        if ((behaviour->GetTargetDisplayMask() & displayBit) != 0)
        {
            // A used event ends only the calls without layout; the others are still deferred,
            // because the layout event reaches them either way.
            if (behaviour->GetUseGUILayout())
                deferredOut = Defer(deferredOut, Participant{behaviour, behaviour->GetInstanceID()});
            else if (!used)
                used = DoBehaviourOnGUI(*behaviour, false, steps);
        }
        // Must be tested before the loop reads the next node: the OnGUI just called may have
        // unlinked or destroyed this one.
        if (m_WalkKept) [[unlikely]]
        {
            // The kept copy is the list as the walk found it: the count
            // visited is the place of this behaviour in it.
            m_WalkVisited = CountThrough(m_KeptWalk, behaviour);
            break;
        }
    }
    return WalkResult{deferredOut, used};
}

OnGUIDispatcher::DepthNode* OnGUIDispatcher::LayoutDeferred(const OnGUIPassSteps& steps, const uint32_t removalsAtStart,
                                                            const DisplayGUIState& state, DepthNode* out) const
{
    for (const Participant& participant : m_Deferred)
    {
        MonoBehaviour* const behaviour = Resolve(participant, removalsAtStart);
        if (behaviour == nullptr)
            continue;
        // The depth is read after the call, so it is the one this behaviour's layout left in the
        // state. Participants that are gone get no node, so the result may be shorter than the
        // deferred list.
        DoBehaviourOnGUI(*behaviour, true, steps);
        *out++ = DepthNode{state.depth, participant};
    }
    return out;
}

bool OnGUIDispatcher::CallByDepthUntilUsed(const OnGUIPassSteps& steps, const uint32_t removalsAtStart) const
{
    for (const DepthNode& node : m_DepthList)
    {
        if (CallGUI(node.participant, removalsAtStart, true, steps))
            return true;
    }
    return false;
}

// Scripts work on the display's current event, not on the parameter, whose type is written only at
// the very end. The early returns leave it as it came.
bool OnGUIDispatcher::DoGUIEvent(InputEvent& event, const bool isInputEvent)
{
    const int32_t display = event.displayIndex;
    DisplayGUIState* const state = GetGUIState(display);
    if (state == nullptr)
        return false;

    MakeMasterEventCurrent(display);
    InputEvent& current = state->GetCurrentEvent();
    current = event;

    if (!PushGUIDisplay(display))
        return false;
    // Declared only after the push succeeded, so a failed push is not popped.
    const GUIDisplayScope popDisplay;
    state->keyboardControl = m_SavedKeyboardControl[display];
    state->pixelsPerPoint = 1.0f;

    // No user-authorization dialog exists in this engine: the behaviours
    // with OnGUI are the only participants.
    if (m_Behaviours.empty())
    {
        m_SavedKeyboardControl[display] = state->keyboardControl;
        m_MouseUsed = false;
        return false;
    }

    ManagedCallFrameRun frames;
    const OnGUIPassSteps steps = GetOnGUIPassSteps(display, frames);
    // Kept apart because current.type changes during the pass, to layout or used, while the mouse
    // rules below need the type that came in.
    const int32_t type = current.type;
    int tabDirection = 0;
    // Shift alone sets the direction, whichever of the two characters came: modifiers of 1 give
    // -1, modifiers of 0 give 1.
    if (type == InputEvent::kKeyDown && (current.character == kTabCharacter || current.character == kBackTabCharacter))
        tabDirection = (current.modifiers & kShiftModifier) != 0 ? -1 : 1;

    // OnGUI code may add, remove or destroy behaviours while the pass runs:
    // the pass calls the ones it found at its start, and a removal makes the
    // rest of the pass look its participants up again.
    const uint32_t removals = m_RemovalCount;

    // The deferred list has room for what it held last; a longer one grows.
    bool used = false;
    // For now the size means room, not content: entries from deferredOut on are uninitialised
    // until the list is cut to its real length after the walk.
    m_Deferred.resize_uninitialized(m_Deferred.capacity());
    Participant* deferredOut = m_Deferred.data();
    const auto defer = [this, &deferredOut](const Participant& participant)
    { deferredOut = Defer(deferredOut, participant); };
    {
        // Each loop of steps raises the run for itself, so it is lowered again for the sorting,
        // the focus move and SendMouseMoved.
        const OnGUIStepsRaised raised(steps);
        // The outermost pass walks the list itself while it is unchanged (the
        // first change keeps a copy of it as found); a nested one copies it.
        const ListWalkScope walking(*this);
        // Three cases meet in the loop below. A nested pass goes through m_Walk from 0, an
        // undisturbed outermost pass sets rest to null and skips the loop, and a disturbed one
        // goes on in m_KeptWalk: if the second of five behaviours changed the list, visited is 2
        // and the third is next.
        const dynamic_array<Participant>* rest = &m_Walk;
        size_t visited = 0;
        if (walking.walksList)
        {
            const WalkResult walked = WalkList(1 << display, steps, deferredOut);
            deferredOut = walked.deferredOut;
            used = walked.used;
            if (m_WalkKept)
                visited = m_WalkVisited;
            rest = m_WalkKept ? &m_KeptWalk : nullptr;
        }
        else
        {
            CopyWalk(m_Walk);
        }
        for (size_t index = visited; rest != nullptr && index < rest->size(); ++index)
        {
            const Participant& participant = (*rest)[index];
            MonoBehaviour* const behaviour = Resolve(participant, removals);
            if (behaviour == nullptr || (behaviour->GetTargetDisplayMask() & (1 << display)) == 0)
                continue;
            if (behaviour->GetUseGUILayout())
                defer(participant);
            else if (!used)
                used = DoBehaviourOnGUI(*behaviour, false, steps);
        }
    }
    m_Deferred.resize_uninitialized(size_t(deferredOut - m_Deferred.data()));

    m_DepthList.clear();
    if (!m_Deferred.empty())
    {
        // The event's type as the calls so far left it (used stays used).
        const int32_t typeBeforeLayout = current.type;
        current.type = InputEvent::kLayout;
        m_DepthList.resize_uninitialized(m_Deferred.size());
        DepthNode* depthOut = m_DepthList.data();
        {
            const OnGUIStepsRaised raised(steps);
            depthOut = LayoutDeferred(steps, removals, *state, depthOut);
        }
        m_DepthList.resize_uninitialized(size_t(depthOut - m_DepthList.data()));
        // Most passes leave every depth as it was (in order): a stable sort
        // of an ordered list changes nothing, and would take a buffer.
        const auto shallower = [](const DepthNode& a, const DepthNode& b) { return a.depth < b.depth; };
        // Equal depths keep their list order: A and B at 0 with C at -1 become C, A, B. Input asks
        // C first, while a repaint runs B, A, C, so C draws last and ends up on top.
        if (!std::is_sorted(m_DepthList.begin(), m_DepthList.end(), shallower))
            std::stable_sort(m_DepthList.begin(), m_DepthList.end(), shallower);
        // Puts back the type from before the layout event, so nothing the layout calls did to it
        // counts as using the real event.
        current.type = typeBeforeLayout;
    }

    if (isInputEvent)
    {
        // Mouse use by one input event is passed on to the next until a repaint clears it.
        state->mouseUsed = m_MouseUsed ? 1 : 0;
        // Either sign keeps the layout behaviours from being called: a call without layout that
        // reported use, or a type already set to used.
        if (!used && current.type != InputEvent::kUsed)
        {
            const OnGUIStepsRaised raised(steps);
            used = CallByDepthUntilUsed(steps, removals);
        }
        // A press that nobody used takes the keyboard focus away.
        if (type == InputEvent::kMouseDown && !used)
            state->keyboardControl = 0;
        if ((type == InputEvent::kMouseDown || type == InputEvent::kMouseUp) && used)
            state->mouseUsed = 1;
    }
    else
    {
        state->mouseUsed = 0;
        m_MouseUsed = false;
        const OnGUIStepsRaised raised(steps);
        for (size_t i = m_DepthList.size(); i > 0; --i)
            CallGUI(m_DepthList[i - 1].participant, removals, true, steps);
    }

    if (tabDirection != 0 && !used && !m_DepthList.empty())
    {
        m_TabLists.clear();
        // The lists go in by depth, which makes that the Tab order across behaviours; those
        // removed during the pass are left out.
        for (const DepthNode& node : m_DepthList)
        {
            if (MonoBehaviour* const behaviour = Resolve(node.participant, removals))
                m_TabLists.push_back(&behaviour->GetObjectGUIState());
        }
        state->SetNextKeyboardControl(m_TabLists.data(), int(m_TabLists.size()), tabDirection > 0);
    }

    // Saved after the Tab move, so the display's next pass starts from the new focus.
    m_SavedKeyboardControl[display] = state->keyboardControl;
    m_MouseUsed = state->mouseUsed != 0;
    if (m_MouseUsed)
        SendMouseMoved();
    // This is how ProcessQueuedEvents learns that the event was used and must leave the queue.
    event.type = current.type;
    return used;
}

OnGUIDispatcher* GetOnGUIDispatcher()
{
    return gOnGUIDispatcher;
}

void CreateOnGUIDispatcher()
{
    if (gOnGUIDispatcher == nullptr)
        gOnGUIDispatcher = NewWithLabel<OnGUIDispatcher>(MemoryLabel::EditorGui);
}

void DestroyOnGUIDispatcher()
{
    if (gOnGUIDispatcher == nullptr)
        return;
    DeleteWithLabel(gOnGUIDispatcher, MemoryLabel::EditorGui);
    // Cleared so that a second destroy does nothing and a later create makes a new dispatcher.
    gOnGUIDispatcher = nullptr;
}
