/*
 * Wraps a native record of four edges in a managed object; reads, writes and Remove are internal
 * calls that receive the wrapper itself. A wrapper gets its record either from Init, and then owns
 * it, or from a style, and then only stores the pointer. m_SourceStyle tells the two apart: it
 * decides whether an edge write is counted and whether the finalizer may free the record.
 */
#include "Managed/Engine/Math/RectOffset.h"

#include <cstdio>

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
void RectOffset::Construct()
{
    Init();
}

void RectOffset::Construct(const int32_t left, const int32_t right, const int32_t top, const int32_t bottom)
{
    // Init comes first because the setters write into the record it provides. This path never
    // assigns m_SourceStyle, so the ownership test in Finalize relies on that field being null
    // from allocation.
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

void RectOffset::Construct(System::Object* sourceStyle, void* source)
{
    // A non-null style is what marks the record as borrowed. With a null style and a non-null
    // source, Finalize would treat the record as owned and call Cleanup on it.
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

RectOffset* RectOffset::New()
{
    RectOffset* const offset = ManagedNew<RectOffset>();
    offset->Construct();
    return offset;
}

RectOffset* RectOffset::New(const int32_t left, const int32_t right, const int32_t top, const int32_t bottom)
{
    RectOffset* const offset = ManagedNew<RectOffset>();
    offset->Construct(left, right, top, bottom);
    return offset;
}

RectOffset* RectOffset::New(System::Object* sourceStyle, void* source)
{
    RectOffset* const offset = ManagedNew<RectOffset>();
    offset->Construct(sourceStyle, source);
    return offset;
}

void RectOffset::Init()
{
    DEROZ_EXTERN(void (*)(RectOffset*), "DerozEngine.RectOffset::Init()")(this);
}

void RectOffset::Cleanup()
{
    DEROZ_EXTERN(void (*)(RectOffset*), "DerozEngine.RectOffset::Cleanup()")(this);
}

int32_t RectOffset::get_left()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_left()")(this);
}

int32_t RectOffset::get_right()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_right()")(this);
}

int32_t RectOffset::get_top()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_top()")(this);
}

int32_t RectOffset::get_bottom()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_bottom()")(this);
}

int32_t RectOffset::get_horizontal()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_horizontal()")(this);
}

int32_t RectOffset::get_vertical()
{
    return DEROZ_EXTERN(int32_t(*)(RectOffset*), "DerozEngine.RectOffset::get_vertical()")(this);
}

RectOffsetEdges RectOffset::GetEdges()
{
    // Left uninitialised because the call fills it. The engine writes through the address, so the
    // order and width of the fields in RectOffsetEdges are part of the call's contract.
    RectOffsetEdges edges;
    DEROZ_EXTERN(void (*)(RectOffset*, RectOffsetEdges*),
                 "DerozEngine.RectOffset::Internal_GetEdges(DerozEngine.RectOffsetEdges&)")
    (this, &edges);
    return edges;
}

void RectOffset::set_left(const int32_t value)
{
    DEROZ_EXTERN(void (*)(RectOffset*, int32_t), "DerozEngine.RectOffset::set_left(System.Int32)")(this, value);
    // Counts writes, not changes: on a style's wrapper, setting the same value twice adds two. A
    // wrapper that owns its record adds nothing.
    CountStyleEdgeWrite();
}

void RectOffset::set_right(const int32_t value)
{
    DEROZ_EXTERN(void (*)(RectOffset*, int32_t), "DerozEngine.RectOffset::set_right(System.Int32)")(this, value);
    CountStyleEdgeWrite();
}

void RectOffset::set_top(const int32_t value)
{
    DEROZ_EXTERN(void (*)(RectOffset*, int32_t), "DerozEngine.RectOffset::set_top(System.Int32)")(this, value);
    CountStyleEdgeWrite();
}

void RectOffset::set_bottom(const int32_t value)
{
    DEROZ_EXTERN(void (*)(RectOffset*, int32_t), "DerozEngine.RectOffset::set_bottom(System.Int32)")(this, value);
    CountStyleEdgeWrite();
}

Rect RectOffset::Remove(Rect rect)
{
    Rect result;
    // The wrapper is a reference type and goes as the object pointer, hence no & in the text; both
    // rectangles are values and go by address.
    DEROZ_EXTERN(void (*)(RectOffset*, Rect*, Rect*),
                 "DerozEngine.RectOffset::INTERNAL_CALL_Remove(DerozEngine.RectOffset,DerozEngine.Rect&,DerozEngine."
                 "Rect&)")
    (this, &rect, &result);
    return result;
}

System::String* RectOffset::ToString()
{
    char text[96];
    // The longest text fits: 24 fixed characters, four numbers of up to 11 characters such as
    // -2147483648, and the terminator make 69 of the 96 bytes.
    std::snprintf(text, sizeof(text), "RectOffset (l:%d r:%d t:%d b:%d)", int(get_left()), int(get_right()),
                  int(get_top()), int(get_bottom()));
    return System::String::NewUtf8(text);
}

void RectOffset::Finalize()
{
    // A borrowed record belongs to its style; a constructor that raised
    // before Init stored one leaves nothing to free.
    if (m_SourceStyle == nullptr && m_Ptr != nullptr)
        Cleanup();
}
} // namespace DerozEngine
