/*
 * Forwards the properties and InternalDestroy to engine functions chosen by their full managed
 * name. The object itself goes along as the first argument, because the function pointer types
 * take the instance explicitly. Finalize adds no engine call of its own and ends in
 * InternalDestroy.
 */
#include "Managed/Engine/Core/AsyncOperation.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
bool AsyncOperation::get_isDone()
{
    return DEROZ_EXTERN(bool (*)(AsyncOperation*), "DerozEngine.AsyncOperation::get_isDone()")(this);
}

float AsyncOperation::get_progress()
{
    return DEROZ_EXTERN(float (*)(AsyncOperation*), "DerozEngine.AsyncOperation::get_progress()")(this);
}

int32_t AsyncOperation::get_priority()
{
    return DEROZ_EXTERN(int32_t(*)(AsyncOperation*), "DerozEngine.AsyncOperation::get_priority()")(this);
}

void AsyncOperation::set_priority(const int32_t value)
{
    // The pointer type lists AsyncOperation* ahead of int32_t, while the name text lists only
    // System.Int32, so the two differ by the instance.
    DEROZ_EXTERN(void (*)(AsyncOperation*, int32_t), "DerozEngine.AsyncOperation::set_priority(System.Int32)")
    (this, value);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return DEROZ_EXTERN(bool (*)(AsyncOperation*), "DerozEngine.AsyncOperation::get_allowSceneActivation()")(this);
}

void AsyncOperation::set_allowSceneActivation(const bool value)
{
    DEROZ_EXTERN(void (*)(AsyncOperation*, bool),
                 "DerozEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")
    (this, value);
}

void AsyncOperation::InternalDestroy()
{
    DEROZ_EXTERN(void (*)(AsyncOperation*), "DerozEngine.AsyncOperation::InternalDestroy()")(this);
}

void AsyncOperation::Finalize()
{
    // The engine clears m_Ptr as it releases, so the reference goes once.
    InternalDestroy();
}
} // namespace DerozEngine
