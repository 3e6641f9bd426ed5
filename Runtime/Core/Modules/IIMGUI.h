#pragma once

struct ManagedClass;

// The immediate-mode GUI module's interface, reached through GetIIMGUI. Only
// the operations that engine code below the module calls are declared here.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // The managed GUIStyle class of the module's scripting classes; script
    // fields of this class serialize as the native style they wrap.
    virtual ManagedClass* GetGUIStyleScriptingClass() = 0;
};
