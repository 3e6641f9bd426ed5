/*
 * Builds managed stack traces from the frames recorded for the calling thread, or wraps an array
 * the caller supplies. Construct copies the recorded methods into a managed array in one pass, so
 * a trace does not follow later calls. The accessors read only that array.
 */
#include "Platform/ManagedRuntime/SystemDiagnostics.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace System::Diagnostics
{
StackFrame* StackFrame::New(const ManagedMethod* method, String* fileName, const int32_t lineNumber)
{
    StackFrame* const frame = ManagedNew<StackFrame>();
    frame->m_Method = method;
    frame->m_FileName = fileName;
    frame->m_LineNumber = lineNumber;
    return frame;
}

void StackTrace::Construct(const int32_t skipFrames, bool)
{
    const int32_t skip = skipFrames > 0 ? skipFrames : 0;
    const int32_t recorded = ManagedCallFrameCount();
    // Skipping more than was recorded gives an empty array; 3 recorded with 5 skipped yields 0,
    // not -2.
    const int32_t count = recorded > skip ? recorded - skip : 0;
    m_Frames = ArrayOf<StackFrame*>::From(Array::New(StackFrame::s_Class, count));
    for (int32_t index = 0; index < count; ++index)
        m_Frames->Data()[index] = StackFrame::New(ManagedCallFrameAt(skip + index), nullptr, 0);
}

StackTrace* StackTrace::New(const int32_t skipFrames, const bool needFileInfo)
{
    StackTrace* const trace = ManagedNew<StackTrace>();
    trace->Construct(skipFrames, needFileInfo);
    return trace;
}

StackTrace* StackTrace::FromFrames(ArrayOf<StackFrame*>* frames)
{
    StackTrace* const trace = ManagedNew<StackTrace>();
    trace->m_Frames = frames;
    return trace;
}

int32_t StackTrace::get_FrameCount() const
{
    return m_Frames != nullptr ? m_Frames->Length() : 0;
}

StackFrame* StackTrace::GetFrame(const int32_t index) const
{
    // A null m_Frames counts as 0 frames, so this check also keeps it from being dereferenced.
    if (index < 0 || index >= get_FrameCount())
        return nullptr;
    return m_Frames->Data()[index];
}
} // namespace System::Diagnostics
