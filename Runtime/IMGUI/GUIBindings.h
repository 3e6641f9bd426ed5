#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The internal calls of the managed GUI classes other than the event: GUI,
// GUIUtility, GUIClip, GUILayoutUtility, GUISettings, GUIStyleState and the
// style record of GUIStyle. Managed styles and states carry their native
// record in m_Ptr.
void RegisterGUIBindings();

// The process-wide text buffer behind GUIUtility.systemCopyBuffer (UTF-8);
// it is not connected to any platform clipboard.
const char* GetGUICopyBuffer();
void SetGUICopyBuffer(const char* text);

// The default font of styles without their own (instance identifier, 0 for
// none), as GUIStyle.SetDefaultFont left it.
int32_t GetGUIStyleDefaultFont();

// Frees the records that managed styles still own and empties their m_Ptr,
// at the GUI's shutdown: styles held for the whole run are never finalized.
void ReleaseManagedStyleRecords();

// The default skin "GameSkin/GameSkin.guiskin" of the built-in resources,
// looked up once (after its script); null when they lack it.
ScriptingObject GetGUIDefaultSkin();
