#pragma once

#include <cstdint>

struct ManagedClass;
struct ControlIDList;
class MonoBehaviour;
template <class T>
class ListNode;

// The immediate-mode GUI module's interface, reached through GetIIMGUI. Only
// the operations that engine code below the module calls are declared here.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // Runs the behaviour's OnGUI for the current event of the display, with
    // the behaviour's identifier list; true when the event was used.
    virtual bool DoOnGUI(int32_t displayIndex, ControlIDList& objectGUIState, bool layout, int32_t skinMode,
                         MonoBehaviour& behaviour)
    {
        (void)displayIndex, (void)objectGUIState, (void)layout, (void)skinMode, (void)behaviour;
        return false;
    }
    // Moves the behaviour's GUI list node to the end of the OnGUI behaviours.
    virtual void AddGUIBehaviour(ListNode<MonoBehaviour>& node) { (void)node; }
    // Takes the behaviour's GUI list node out of the OnGUI behaviours.
    virtual void RemoveGUIBehaviour(ListNode<MonoBehaviour>& node) { (void)node; }
    // The managed GUIStyle class of the module's scripting classes; script
    // fields of this class serialize as the native style they wrap.
    virtual ManagedClass* GetGUIStyleScriptingClass() = 0;
    // The displays (bit d for display d) whose events the script class's
    // OnGUI receives.
    virtual int32_t GetTargetDisplayMask(ManagedClass* scriptClass)
    {
        (void)scriptClass;
        return 1;
    }
};
