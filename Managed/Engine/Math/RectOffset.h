#pragma once

#include <atomic>
#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// The four edges of an offset as one value, in the record's order.
struct RectOffsetEdges
{
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// Four integer edge offsets in a native record. A wrapper made by Construct
// owns its record and frees it once, from its finalizer at the main thread's
// drain point; one made over a style's record (source style set) borrows it
// and never frees it.
class RectOffset : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: (), and the four edges in the order left, right, top, bottom.
    void Construct();
    void Construct(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // Over a record owned by sourceStyle; no internal call.
    void Construct(System::Object* sourceStyle, void* source);
    static RectOffset* New();
    static RectOffset* New(int32_t left, int32_t right, int32_t top, int32_t bottom);
    static RectOffset* New(System::Object* sourceStyle, void* source);

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // Left + right, and top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();
    // All four edges in one internal call, for code that reads several.
    RectOffsetEdges GetEdges();
    // rect shrunk by the four edges.
    Rect Remove(Rect rect);
    // "RectOffset (l:L r:R t:T b:B)".
    System::String* ToString() override;

    void* GetNativePointer() const { return m_Ptr; }
    System::Object* GetSourceStyle() const { return m_SourceStyle; }

    // How many edge writes went to a style's records through its wrappers.
    static uint64_t StyleEdgeWrites() { return s_StyleEdgeWrites.load(std::memory_order_relaxed); }

    void Finalize() override;

private:
    friend struct RectOffsetRegistration;
    void Init();
    void Cleanup();
    void CountStyleEdgeWrite() const
    {
        if (m_SourceStyle != nullptr)
            s_StyleEdgeWrites.fetch_add(1, std::memory_order_relaxed);
    }

    inline static std::atomic<uint64_t> s_StyleEdgeWrites{0};

    void* m_Ptr;
    System::Object* m_SourceStyle;
};
} // namespace DerozEngine
