#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedMethod;
struct ManagedCoreLibrary;

namespace System
{
template <class T>
class ArrayOf;

namespace Diagnostics
{
// One frame of a stack trace: the method (metadata, kept for the process),
// and the source position when known (null file name and line 0 otherwise).
class StackFrame final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static StackFrame* New(const ManagedMethod* method, String* fileName, int32_t lineNumber);

    const ManagedMethod* GetMethod() const { return m_Method; }
    String* GetFileName() const { return m_FileName; }
    int32_t GetFileLineNumber() const { return m_LineNumber; }

private:
    friend struct ::ManagedCoreLibrary;
    const ManagedMethod* m_Method;
    String* m_FileName;
    int32_t m_LineNumber;
};

// The frames of a call stack, innermost first.
class StackTrace final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: the calling thread's recorded frames
    // (ManagedCallFrames.h) without the innermost skipFrames ones.
    void Construct(int32_t skipFrames, bool needFileInfo);
    static StackTrace* New(int32_t skipFrames, bool needFileInfo);
    // A trace over given frames; null stands for none.
    static StackTrace* FromFrames(ArrayOf<StackFrame*>* frames);

    int32_t get_FrameCount() const;
    // Null outside 0 .. FrameCount - 1.
    StackFrame* GetFrame(int32_t index) const;

private:
    friend struct ::ManagedCoreLibrary;
    ArrayOf<StackFrame*>* m_Frames;
};
} // namespace Diagnostics
} // namespace System
