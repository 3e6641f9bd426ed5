#pragma once

#include <cstddef>

namespace System
{
class Object;
}

struct ManagedMethod;
class ManagedCallFrameRun;
template <typename T, size_t kAlignment>
class dynamic_array;

// A void instance method without parameters bound to one target: a function
// that runs the C++ member on its class part and that class part. A loop
// calling the same method on many targets skips the invoker's argument and
// target conversion for each.
struct ManagedBoundCall
{
    void (*function)(void* self) = nullptr;
    void* self = nullptr;
};
// Null function when the target cannot be bound.
using ManagedCallBinder = ManagedBoundCall (*)(void* target);

// One entry of a flat array an engine loop walks to call a method on many
// targets: the target's bound call (function null when not bound) and the
// method.
struct ManagedBoundEntry
{
    void (*function)(void* self);
    void* self;
    const ManagedMethod* method;
};
using ManagedBoundEntries = dynamic_array<ManagedBoundEntry, alignof(ManagedBoundEntry)>;

// Where a run of bound calls ended: the index after the last entry called,
// and the managed exception that call raised (null if none).
struct ManagedBoundRunEnd
{
    size_t index;
    System::Object* exception;
};

// A method's loop over an array of bound entries: calls entries[index]
// (bound, of this method) and each following entry while it is bound and of
// the same method, in a raised run (see ManagedCallFrameRun::Raise) whose
// frame it names once; the run stays raised. Each call has the engine
// boundary's exception guard, and a call that raises ends the run. The array
// is read again after every call, which may grow it or empty entries. The
// method's C++ member call is inline for the entries the method bound.
using ManagedBoundRunner = ManagedBoundRunEnd (*)(ManagedCallFrameRun& run, const ManagedBoundEntries& entries,
                                                  size_t index);
