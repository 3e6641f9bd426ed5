#pragma once

#include <cstdint>

// The engine's handles of managed objects, classes, methods, fields, type
// descriptors, strings, arrays and collector handles. Only the scripting seam
// (this folder) looks behind them.

namespace System
{
class Object;
class String;
class Array;
class Type;
} // namespace System

struct ManagedClass;
struct ManagedField;
struct ManagedMethod;
struct ManagedType;
struct ManagedImage;
struct ManagedDomain;
struct ManagedThread;

using ScriptingObject = System::Object*;
using ScriptingString = System::String*;
using ScriptingArray = System::Array*;
using ScriptingSystemType = System::Type*;
using ScriptingClass = ManagedClass*;
using ScriptingField = const ManagedField*;
using ScriptingType = const ManagedType*;
using ScriptingImage = ManagedImage*;
using ScriptingDomain = ManagedDomain*;
using ScriptingThread = ManagedThread*;
using ScriptingException = System::Object*;
using ScriptingGCHandle = uint32_t;

// A method descriptor and a second word that lookups set to zero and that is
// carried unchanged.
struct ScriptingMethod
{
    const ManagedMethod* method = nullptr;
    void* extra = nullptr;

    bool IsNull() const { return method == nullptr; }
    bool operator==(const ScriptingMethod& other) const { return method == other.method && extra == other.extra; }
};

constexpr ScriptingGCHandle kScriptingGCHandleNone = 0;
