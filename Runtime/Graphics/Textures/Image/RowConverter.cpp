/*
 * Chooses functions that turn a row of pixels from one texture format into another, and runs them.
 * A format is first mapped to a slot in the 8-bit or the float family, where a negative slot means
 * it is not in that family, and the slots then index the function tables. MakeRowConverter stores
 * one or two of these functions in a RowConverter, and Run applies them to each row. A two-step
 * converter keeps its temporary row between calls, so Run changes the object and one converter
 * must not run on two threads at once.
 */
#include "Runtime/Graphics/Textures/Image/RowConverter.h"

#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"
#include "Runtime/Graphics/Textures/Image/RowFunctionTables.h"

bool IsEightBitRowFormat(const TextureFormat format)
{
    return EightBitSlot(format) >= 0;
}

bool IsFloatRowFormat(const TextureFormat format)
{
    return FloatSlot(format) >= 0;
}

RowFunction FindRowConverter(const TextureFormat source, const TextureFormat destination, const RowFunctionKind kind)
{
    const int32_t sourceSlot = EightBitSlot(source);
    const int32_t destinationSlot = EightBitSlot(destination);
    // Rejects -1 before it can reach a table lookup. Float formats end here too, as only 8-bit
    // slots are asked for.
    if (sourceSlot < 0 || destinationSlot < 0)
        return nullptr;
    switch (kind)
    {
    case kRowConvert:
        return EightBitConverter(sourceSlot, destinationSlot);
    case kRowPointSample:
    {
        const int32_t bytes = source == TextureFormat::Luminance8 ? 1 : ImageBytesPerPixel(source);
        return sourceSlot == destinationSlot ? FindPointSampleRowFunction(bytes) : nullptr;
    }
    case kRowBilinear:
        return sourceSlot == destinationSlot ? EightBitBilinearScaler(sourceSlot) : nullptr;
    default:
        return nullptr;
    }
}

RowConverter::RowConverter(RowConverter&& other) noexcept
    : m_TwoStep(other.m_TwoStep), m_First(other.m_First), m_Second(other.m_Second), m_Temporary(other.m_Temporary),
      m_TemporaryCapacity(other.m_TemporaryCapacity), m_IntermediateBytesPerPixel(other.m_IntermediateBytesPerPixel)
{
    // The source gives up the row so that only one destructor frees it. It keeps its functions,
    // and with capacity 0 a later two-step Run on it allocates a new row.
    other.m_Temporary = nullptr;
    other.m_TemporaryCapacity = 0;
}

RowConverter& RowConverter::operator=(RowConverter&& other) noexcept
{
    if (this != &other)
    {
        // The row held so far must go before its pointer is overwritten, or it would leak.
        FreeTemporary();
        m_TwoStep = other.m_TwoStep;
        m_First = other.m_First;
        m_Second = other.m_Second;
        m_Temporary = std::exchange(other.m_Temporary, nullptr);
        m_TemporaryCapacity = std::exchange(other.m_TemporaryCapacity, 0u);
        m_IntermediateBytesPerPixel = other.m_IntermediateBytesPerPixel;
    }
    return *this;
}

RowConverter::~RowConverter()
{
    FreeTemporary();
}

void RowConverter::FreeTemporary()
{
    if (m_Temporary != nullptr)
        FreeWithLabel(m_Temporary, MemoryLabel::NewDelete);
    m_Temporary = nullptr;
    m_TemporaryCapacity = 0;
}

void RowConverter::Run(const RowJob& job)
{
    if (m_First == nullptr)
        return;
    if (!m_TwoStep)
    {
        m_First(job);
        return;
    }

    // Rows are at most one image wide, so count + 1 fits 32 bits.
    const uint64_t needed = job.count + 1;
    // Capacity counts pixels, not bytes. A first row of 100 pixels allocates 101 x 4 = 404 bytes,
    // and later rows of up to 100 reuse them. Old contents are not kept on growth, since each Run
    // refills the row before reading it.
    if (needed > m_TemporaryCapacity)
    {
        FreeTemporary();
        m_Temporary = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::NewDelete, needed * m_IntermediateBytesPerPixel));
        m_TemporaryCapacity = static_cast<uint32_t>(needed);
    }

    RowJob first = job;
    first.destination = m_Temporary;
    m_First(first);

    RowJob second = job;
    second.source = m_Temporary;
    m_Second(second);
}

RowConverter MakeRowConverter(const TextureFormat source, const TextureFormat destination)
{
    RowConverter converter;
    // Equal formats give an invalid converter whose Run writes nothing, so the caller has to copy
    // such rows itself.
    if (source == destination)
        return converter;

    const int32_t sourceSlot = EightBitSlot(source);
    const int32_t destinationSlot = EightBitSlot(destination);
    const int32_t sourceFloatSlot = FloatSlot(source);
    const int32_t destinationFloatSlot = FloatSlot(destination);
    if ((sourceSlot < 0 && sourceFloatSlot < 0) || (destinationSlot < 0 && destinationFloatSlot < 0))
        return converter;

    // Float pairs convert directly, which spares them the loss of precision in 8-bit channels.
    if (sourceFloatSlot >= 0 && destinationFloatSlot >= 0)
        return MakeFloatRowConverter(source, destination);

    // Every other route passes through ARGB32, 4 bytes per pixel.
    RowFunction toARGB32 = nullptr;
    RowFunction fromARGB32 = nullptr;
    if (sourceSlot == kEightBitSlotARGB32)
        toARGB32 = nullptr;
    else if (sourceSlot >= 0)
        toARGB32 = EightBitConverter(sourceSlot, kEightBitSlotARGB32);
    else
        toARGB32 = FloatToARGB32Converter(sourceFloatSlot);
    if (destinationSlot == kEightBitSlotARGB32)
        fromARGB32 = nullptr;
    else if (destinationSlot >= 0)
        fromARGB32 = EightBitConverter(kEightBitSlotARGB32, destinationSlot);
    else
        fromARGB32 = ARGB32ToFloatConverter(destinationFloatSlot);

    if (sourceSlot >= 0 && destinationSlot >= 0)
    {
        if (const RowFunction direct = EightBitConverter(sourceSlot, destinationSlot); direct != nullptr)
        {
            converter.m_First = direct;
            return converter;
        }
    }

    if (toARGB32 == nullptr || fromARGB32 == nullptr)
    {
        // One end is ARGB32 itself: one step.
        converter.m_First = toARGB32 != nullptr ? toARGB32 : fromARGB32;
        return converter;
    }
    // For example, RFloat to RGB565 goes RFloat to ARGB32, then ARGB32 to RGB565.
    converter.m_TwoStep = true;
    converter.m_First = toARGB32;
    converter.m_Second = fromARGB32;
    converter.m_IntermediateBytesPerPixel = 4;
    return converter;
}

// Does not check the slots: both formats must belong to the float family, as MakeRowConverter
// ensures before calling.
RowConverter MakeFloatRowConverter(const TextureFormat source, const TextureFormat destination)
{
    RowConverter converter;
    converter.m_First = FloatConverter(FloatSlot(source), FloatSlot(destination));
    return converter;
}
