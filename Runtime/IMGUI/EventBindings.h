#pragma once

// The internal calls of DerozEngine.Event: the managed event is a thin object
// over one native InputEvent record (its m_Ptr).
void RegisterEventBindings();

// Frees the records managed events still own (the master event's, which lives
// for the run) and clears their pointers; the GUI's shutdown calls it.
void ReleaseManagedEventRecords();
