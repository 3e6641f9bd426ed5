#pragma once

#include <cstddef>
#include <cstdint>

// A pointer stored as the byte distance from its own address to its target (0 is null),
// so that a blob holding it stays valid wherever the blob is copied whole. Copying one
// offset pointer alone would move its target, so it is not copyable.
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    static const char* GetTypeString() { return "OffsetPtr"; }

    T* Get() const
    {
        if (m_Offset == 0)
        {
            return nullptr;
        }
        // Unsigned arithmetic wraps, so an offset read from outside data gives some address
        // (which validation then refuses) rather than undefined behaviour.
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(m_Offset));
    }

    void Set(const T* const target)
    {
        m_Offset = target == nullptr
                       ? 0
                       : static_cast<int64_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }

    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    void SetOffset(const int64_t offset) { m_Offset = offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](const size_t index) const { return Get()[index]; }

private:
    int64_t m_Offset = 0;
};
