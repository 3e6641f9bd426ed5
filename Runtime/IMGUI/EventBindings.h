#pragma once

// The internal calls of DerozEngine.Event: the managed event is a thin object
// over one native InputEvent record (its m_Ptr).
void RegisterEventBindings();
