#pragma once

#include <cstdint>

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
