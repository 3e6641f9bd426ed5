#include "Runtime/Objects/Strings/ConstantString.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{

const char kEmptyBuffer[1] = {'\0'};

const char* EmptyOnlyLookup(const char* text)
{
    return text[0] == '\0' ? kEmptyBuffer : nullptr;
}

struct CommonStrings
{
    const char* begin;
    const char* end;
    CommonStringLookupFunction lookup;
};

CommonStrings gCommonStrings{kEmptyBuffer, kEmptyBuffer + 1, &EmptyOnlyLookup};

constexpr uint32_t kCountMask = 0xFFFF;
constexpr uint32_t kLabelShift = 16;
constexpr size_t kHeaderSize = 4;

// The built-in empty string stays common after a buffer is installed: strings
// made before then may still point at it.
bool IsInCommonBuffer(const char* text)
{
    return text == kEmptyBuffer || (text >= gCommonStrings.begin && text < gCommonStrings.end);
}

// The empty string: the common buffer's final NUL.
const char* EmptyCommonString()
{
    return gCommonStrings.end - 1;
}

std::atomic<uint32_t>& HeaderOf(const char* text)
{
    return *reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(text) - kHeaderSize);
}

const char* MakeHeapCopy(const char* text, const MemoryLabel label)
{
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(DEROZ_MALLOC_ALIGNED(label, length + kHeaderSize + 1, 16));
    new (block) std::atomic<uint32_t>((static_cast<uint32_t>(label) << kLabelShift) | 1u);
    std::memcpy(block + kHeaderSize, text, length + 1);
    return block + kHeaderSize;
}

// Adds a holder to a heap copy; false when the count is saturated.
bool TryRetain(const char* text)
{
    std::atomic<uint32_t>& header = HeaderOf(text);
    uint32_t value = header.load(std::memory_order_relaxed);
    do
    {
        if ((value & kCountMask) == kCountMask)
            return false;
    } while (!header.compare_exchange_weak(value, value + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    return true;
}

} // namespace

static_assert(sizeof(std::atomic<uint32_t>) == kHeaderSize);

void SetConstantStringCommonStrings(const char* bufferBegin, const char* bufferEnd,
                                    const CommonStringLookupFunction lookup)
{
    gCommonStrings = CommonStrings{bufferBegin, bufferEnd, lookup};
}

ConstantString::ConstantString() : m_Text(EmptyCommonString())
{
}

ConstantString::ConstantString(const ConstantString& other) : m_Text(EmptyCommonString())
{
    *this = other;
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    // Take the new text before releasing the old one: both may be the same copy.
    const char* text = other.m_Text;
    if (text != nullptr && !IsInCommonBuffer(text) && !TryRetain(text))
    {
        const uint32_t header = HeaderOf(text).load(std::memory_order_relaxed);
        text = MakeHeapCopy(text, static_cast<MemoryLabel>(header >> kLabelShift));
    }
    Release();
    m_Text = text;
    return *this;
}

ConstantString::~ConstantString()
{
    Release();
}

void ConstantString::assign(const char* text, const MemoryLabel label)
{
    if (text == nullptr)
        text = "";
    // Build the new text before releasing the old one: the text may lie in it.
    const char* common = gCommonStrings.lookup(text);
    const char* newText = common != nullptr ? common : MakeHeapCopy(text, label);
    Release();
    m_Text = newText;
}

void ConstantString::Release()
{
    if (m_Text != nullptr && !IsInCommonBuffer(m_Text))
    {
        const uint32_t previous = HeaderOf(m_Text).fetch_sub(1, std::memory_order_acq_rel);
        if (((previous - 1) & kCountMask) == 0)
        {
            const auto label = static_cast<MemoryLabel>(previous >> kLabelShift);
            DEROZ_FREE(label, const_cast<char*>(m_Text) - kHeaderSize);
        }
    }
    m_Text = nullptr;
}

const char* ConstantString::c_str() const
{
    return m_Text != nullptr ? m_Text : EmptyCommonString();
}

bool ConstantString::IsCommonString() const
{
    return m_Text == nullptr || IsInCommonBuffer(m_Text);
}

uint32_t ConstantString::GetReferenceCount() const
{
    if (IsCommonString())
        return 0;
    return HeaderOf(m_Text).load(std::memory_order_relaxed) & kCountMask;
}
