#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System::Diagnostics
{
class StackTrace;
} // namespace System::Diagnostics

namespace DerozEngine
{
// Turns managed call stacks and exceptions into the text of the engine's log
// and crash output. The engine calls ExtractStackTrace, PostprocessStacktrace,
// ExtractStringFromExceptionInternal and SetProjectFolder by name.
class StackTraceUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void SetProjectFolder(System::String* folder);
    static System::String* GetProjectFolder();

    // The caller's stack without this method's own frame.
    static System::String* ExtractStackTrace();
    // One line per frame: "Namespace.Type:Method(ParamType,ParamType)", then
    // " (at file:line)" when the frame has a file; frames without a method
    // or a declaring type are left out.
    static System::String* ExtractFormattedStackTrace(System::Diagnostics::StackTrace* stackTrace);
    // The argument must be a string (InvalidCastException otherwise): true
    // when it starts with a class-library namespace.
    static bool IsSystemStacktraceType(System::Object* name);
    // message: the innermost exception's type name and message; stackTrace:
    // the innermost exception's trace first, each outer one introduced by a
    // rethrow line, then the current stack.
    static void ExtractStringFromExceptionInternal(System::Object* exception, System::String** message,
                                                   System::String** stackTrace);
    static System::String* PostprocessStacktrace(System::String* text, bool stripEngineInternalInformation);

    static System::String* s_ProjectFolder;
};
} // namespace DerozEngine
