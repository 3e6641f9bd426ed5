#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// The finalizer of an object owning a native record: release runs first,
// then the root object's finalizer, which also runs when release raised (the
// exception then goes on to the caller).
template <class Release>
void FinalizeAfterRelease(System::Object* self, Release release)
{
    try
    {
        release();
    }
    catch (...)
    {
        self->System::Object::Finalize();
        throw;
    }
    self->System::Object::Finalize();
}
} // namespace DerozEngine
