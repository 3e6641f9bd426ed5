#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedImage;

namespace System
{
class String;
namespace IO
{
// The class library's file queries.
class File final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Whether the path names an existing regular file; false for null, empty
    // or unreadable paths and for directories.
    static bool Exists(String* path);
};
} // namespace IO
} // namespace System

// Registers System.IO.File in the core library.
void RegisterManagedFileQueries(ManagedImage* image);
