#pragma once

#include <coroutine>
#include <cstddef>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

// Iterator methods as C++20 coroutines:
//   ManagedIterator Count(int n) { for (...) co_yield box; }
// The call runs nothing; it returns an IEnumerator whose MoveNext resumes the
// body to its next co_yield. Frames come from the collector, so locals holding
// managed references keep them alive while the enumerator is reachable.
// Locals must not need destructors: a frame is reclaimed, never destroyed.

struct ManagedIteratorPromise;
struct ManagedCoreLibrary;
struct ManagedLayoutChecks;

class ManagedIteratorEnumerator final : public System::Object, public System::Collections::IEnumerator
{
    DEROZ_MANAGED_CLASS()

public:
    bool MoveNext() override;
    System::Object* get_Current() override;
    void Reset() override;

    void SetCoroutine(std::coroutine_handle<ManagedIteratorPromise> handle) { m_Frame = handle.address(); }
    bool IsFinished() const;
    // MoveNext; when it goes on, `current` is the value yielded.
    bool Advance(System::Object*& current);
    // The frame, set when the iterator is made and kept for its life (null:
    // the iterator never runs). A scheduler may keep it beside the iterator.
    void* GetFrame() const { return m_Frame; }
    // Advance for a frame that is not null, given as GetFrame gave it.
    static bool AdvanceFrame(void* frame, System::Object*& current);

private:
    friend struct ::ManagedCoreLibrary;
    friend struct ::ManagedLayoutChecks;
    std::coroutine_handle<ManagedIteratorPromise> GetHandle() const;
    void* m_Frame; // after the interface's vtable word, at 24
};

// The native iterator the object is, when its class is the iterator class
// and `current` that class's own get_Current: the caller may then read the
// iterator where it would call the method. Null otherwise.
ManagedIteratorEnumerator* ManagedIteratorOf(System::Object* object, const ManagedMethod* current);

class ManagedIterator
{
public:
    using promise_type = ManagedIteratorPromise;

    explicit ManagedIterator(ManagedIteratorEnumerator* enumerator) : m_Enumerator(enumerator) {}

    ManagedIteratorEnumerator* GetObject() const { return m_Enumerator; }
    System::Collections::IEnumerator* GetEnumerator() const { return m_Enumerator; }
    operator System::Collections::IEnumerator*() const { return m_Enumerator; }

private:
    ManagedIteratorEnumerator* m_Enumerator;
};

struct ManagedIteratorPromise
{
    System::Object* m_Current;

    static void* operator new(const size_t size) { return ManagedAllocate(size); }
    static void operator delete(void*) {}

    ManagedIterator get_return_object()
    {
        ManagedIteratorEnumerator* const enumerator = ManagedNew<ManagedIteratorEnumerator>();
        enumerator->SetCoroutine(std::coroutine_handle<ManagedIteratorPromise>::from_promise(*this));
        return ManagedIterator(enumerator);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(System::Object* value) noexcept
    {
        m_Current = value;
        return {};
    }
    std::suspend_always yield_value(std::nullptr_t) noexcept
    {
        m_Current = nullptr;
        return {};
    }
    std::suspend_always yield_value(System::Interface* value) noexcept
    {
        m_Current = ManagedObjectFromInterface(value);
        return {};
    }
    void return_void() noexcept {}
    // The exception leaves through MoveNext; the iterator is then finished.
    void unhandled_exception() { throw; }
};

// Inline: a coroutine scheduler steps native iterators through these directly.
inline std::coroutine_handle<ManagedIteratorPromise> ManagedIteratorEnumerator::GetHandle() const
{
    return std::coroutine_handle<ManagedIteratorPromise>::from_address(m_Frame);
}

inline bool ManagedIteratorEnumerator::IsFinished() const
{
    return m_Frame == nullptr || GetHandle().done();
}

inline bool ManagedIteratorEnumerator::MoveNext()
{
    if (IsFinished())
        return false;
    GetHandle().resume();
    return !GetHandle().done();
}

// The frame stays the enumerator's for its life: the handle read before the
// resume is the one to ask afterwards.
inline bool ManagedIteratorEnumerator::Advance(System::Object*& current)
{
    return m_Frame != nullptr && AdvanceFrame(m_Frame, current);
}

inline bool ManagedIteratorEnumerator::AdvanceFrame(void* const frame, System::Object*& current)
{
    const auto handle = std::coroutine_handle<ManagedIteratorPromise>::from_address(frame);
    if (handle.done())
        return false;
    handle.resume();
    if (handle.done())
        return false;
    current = handle.promise().m_Current;
    return true;
}

inline System::Object* ManagedIteratorEnumerator::get_Current()
{
    return m_Frame != nullptr ? GetHandle().promise().m_Current : nullptr;
}
