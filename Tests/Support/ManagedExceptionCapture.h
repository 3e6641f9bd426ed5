#pragma once

#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// Runs body and returns the managed exception it raised, null when none.
template <class Body>
System::Exception* RaisedManagedException(Body body)
{
    try
    {
        body();
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        return wrapper.GetException();
    }
    return nullptr;
}

inline std::string ManagedExceptionMessage(const System::Exception* exception)
{
    char buffer[1024];
    ManagedStringToUtf8(exception->get_Message(), buffer, sizeof(buffer));
    return buffer;
}
