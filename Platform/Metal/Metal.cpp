/*
 * Implements the Metal classes in ordinary memory: textures and buffers keep their bytes on the
 * heap, and encoders record their calls as a list that can be read back as text. A device makes
 * the resources, states, libraries and queues; a queue makes command buffers, and a command buffer
 * makes encoders and owns them. Commit completes a buffer at once unless the device is holding
 * completions, in which case it waits in the device's list. Lifetime is by reference count
 * throughout: a new object starts with one reference for its creator, and whatever stores an
 * object retains it. Counters, hidden classes and forced failures let a caller check and steer the
 * behavior.
 */
#include "Platform/Metal/Metal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Raised by the MTLObject constructor and lowered by its destructor, so a value that does not
// return to its starting point shows a leaked reference.
std::atomic<int> gLiveMetalObjects{0};

// Null stays null, so an absent text can be told from an empty one. The copy must be freed with
// FreeText, which uses the same memory label.
char* CopyText(const char* const text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* const copy = static_cast<char*>(DEROZ_MALLOC(MemoryLabel::GfxDevice, length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeText(char* const text)
{
    if (text != nullptr)
        FreeWithLabel(text, MemoryLabel::GfxDevice);
}

// Grows to twice the capacity plus 8, or to needed if that is more: from empty the steps are 8,
// 24, 56. Elements are moved as raw bytes and the new ones are left uninitialized, so T must be
// trivially copyable and the caller has to fill every slot it takes.
template <typename T>
void GrowArray(T*& items, int& capacity, const int needed)
{
    if (needed <= capacity)
        return;
    const int newCapacity = std::max(needed, capacity * 2 + 8);
    T* const grown =
        static_cast<T*>(DEROZ_MALLOC(MemoryLabel::GfxDevice, sizeof(T) * static_cast<size_t>(newCapacity)));
    if (items != nullptr)
    {
        std::memcpy(static_cast<void*>(grown), items, sizeof(T) * static_cast<size_t>(capacity));
        FreeWithLabel(items, MemoryLabel::GfxDevice);
    }
    items = grown;
    capacity = newCapacity;
}

// The descriptor classes of the framework, by the names the backend asks for.
MTLClass gBundleClasses[] = {
    {"MTLDepthStencilDescriptor"},
    {"MTLStencilDescriptor"},
    {"MTLRenderPipelineDescriptor"},
    {"MTLRenderPipelineColorAttachmentDescriptor"},
    {"MTLRenderPassDescriptor"},
    {"MTLRenderPassAttachmentDescriptor"},
    {"MTLRenderPassColorAttachmentDescriptor"},
    {"MTLRenderPassDepthAttachmentDescriptor"},
    {"MTLRenderPassStencilAttachmentDescriptor"},
    {"MTLSamplerDescriptor"},
    {"MTLVertexDescriptor"},
    {"MTLVertexAttributeDescriptor"},
    {"MTLVertexBufferLayoutDescriptor"},
    {"MTLTextureDescriptor"},
};
constexpr int kBundleClassCount = sizeof(gBundleClasses) / sizeof(gBundleClasses[0]);
// Runs parallel to gBundleClasses: the same index means the same class.
bool gBundleClassHidden[kBundleClassCount] = {};

// Gives -1 for a null or unknown name.
int FindBundleClass(const char* const name)
{
    for (int i = 0; i < kBundleClassCount; ++i)
        if (name != nullptr && std::strcmp(gBundleClasses[i].name, name) == 0)
            return i;
    return -1;
}
} // namespace

// --- Objects

MTLObject::MTLObject() : m_References(1), m_Label{}
{
    gLiveMetalObjects.fetch_add(1, std::memory_order_relaxed);
}

MTLObject::~MTLObject()
{
    gLiveMetalObjects.fetch_sub(1, std::memory_order_relaxed);
}

// Relaxed order is enough here because the caller already holds a reference, so the object cannot
// go away meanwhile. Null is accepted.
void MTLObject::Retain(MTLObject* const object)
{
    if (object != nullptr)
        object->m_References.fetch_add(1, std::memory_order_relaxed);
}

void MTLObject::Release(MTLObject* const object)
{
    if (object == nullptr)
        return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes writes by threads that released earlier visible before the
    // object is destroyed.
    if (object->m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteWithLabel(object, MemoryLabel::GfxDevice);
}

// Keeps at most sizeof(m_Label) - 1 bytes and cuts off the rest, so the text is always terminated.
// Null clears the label.
void MTLObject::setLabel(const char* const label)
{
    const size_t length = label != nullptr ? std::min(std::strlen(label), sizeof(m_Label) - 1) : 0;
    if (length > 0)
        std::memcpy(m_Label, label, length);
    m_Label[length] = '\0';
}

int GetLiveMetalObjectCount()
{
    return gLiveMetalObjects.load(std::memory_order_relaxed);
}

// A hidden class gives null just as an unknown one does, which lets a caller see how it behaves on
// a system whose framework lacks that class. The result points into a static table and is not to
// be released.
const MTLClass* MetalBundleClassNamed(const char* const name)
{
    const int index = FindBundleClass(name);
    return index >= 0 && !gBundleClassHidden[index] ? &gBundleClasses[index] : nullptr;
}

void SetMetalBundleClassHidden(const char* const name, const bool hidden)
{
    const int index = FindBundleClass(name);
    if (index >= 0)
        gBundleClassHidden[index] = hidden;
}

// Formats that are not listed give 0. Callers rely on that: replaceRegion then stores the written
// bytes as they come, while getBytes and the blit copy do nothing.
uint32_t MTLPixelFormatBytesPerPixel(const MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatA8Unorm:
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB:
    case MTLPixelFormatStencil8:
        return 1;
    case MTLPixelFormatR16Unorm:
    case MTLPixelFormatR16Float:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatA1BGR5Unorm:
    case MTLPixelFormatABGR4Unorm:
        return 2;
    case MTLPixelFormatR32Sint:
    case MTLPixelFormatR32Float:
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatRGB10A2Unorm:
    case MTLPixelFormatRG11B10Float:
    case MTLPixelFormatDepth32Float:
        return 4;
    case MTLPixelFormatRG32Sint:
    case MTLPixelFormatRG32Float:
    case MTLPixelFormatRGBA16Float:
        return 8;
    case MTLPixelFormatRGBA32Sint:
    case MTLPixelFormatRGBA32Float:
        return 16;
    default:
        return 0;
    }
}

// --- Textures and buffers

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor)
    : m_Descriptor(descriptor), m_Levels(nullptr), m_Slices(1), m_ReplaceCount(0), m_RefusedWrites(0)
{
    // A level count of 0 is raised to 1, so there is at least the base level. The destructor and
    // Storage use this corrected value.
    m_Descriptor.mipmapLevelCount = std::max(m_Descriptor.mipmapLevelCount, 1u);
    if (descriptor.textureType == MTLTextureTypeCube)
        m_Slices = 6;
    else if (descriptor.textureType == MTLTextureType3D)
        m_Slices = std::max(descriptor.depth, 1u);
    // One pointer for each level of each slice: a cube with 3 levels has 18. They start as null,
    // and the memory of a level is allocated at its first write.
    const size_t count = size_t(m_Descriptor.mipmapLevelCount) * m_Slices;
    m_Levels = static_cast<uint8_t**>(DEROZ_MALLOC(MemoryLabel::GfxDevice, sizeof(uint8_t*) * count));
    std::fill(m_Levels, m_Levels + count, nullptr);
}

MTLTexture::~MTLTexture()
{
    const size_t count = size_t(m_Descriptor.mipmapLevelCount) * m_Slices;
    for (size_t i = 0; i < count; ++i)
        if (m_Levels[i] != nullptr)
            FreeWithLabel(m_Levels[i], MemoryLabel::GfxDevice);
    FreeWithLabel(m_Levels, MemoryLabel::GfxDevice);
}

// Each level halves the size, rounded down and never below 1: a width of 20 gives 20, 10, 5, 2, 1,
// 1.
uint32_t MTLTexture::levelWidth(const uint32_t level) const
{
    return std::max(m_Descriptor.width >> level, 1u);
}

uint32_t MTLTexture::levelHeight(const uint32_t level) const
{
    return std::max(m_Descriptor.height >> level, 1u);
}

uint8_t*& MTLTexture::Storage(const uint32_t level, const uint32_t slice) const
{
    // The slices of one level lie next to each other: in a cube, level 2 and slice 4 give index 2
    // * 6 + 4 = 16. There is no range check here, so callers test level and slice first.
    return m_Levels[size_t(level) * m_Slices + slice];
}

// Null both for an index out of range and for a level that has not been written. The pointer stays
// the texture's and ends with it.
const uint8_t* MTLTexture::levelBytes(const uint32_t level, const uint32_t slice) const
{
    if (level >= m_Descriptor.mipmapLevelCount || slice >= m_Slices)
        return nullptr;
    return Storage(level, slice);
}

void MTLTexture::replaceRegion(const MTLRegion& region, const uint32_t level, const uint32_t slice,
                               const void* const bytes, const uint32_t bytesPerRow, const uint32_t bytesPerImage)
{
    // Counts every call, refused ones included; m_RefusedWrites counts the refused part, so the
    // difference is the number of accepted writes.
    ++m_ReplaceCount;
    const uint32_t width = levelWidth(level);
    const uint32_t height = levelHeight(level);
    const bool inside = level < m_Descriptor.mipmapLevelCount && slice < m_Slices &&
                        region.origin.x + region.size.width <= width && region.origin.y + region.size.height <= height;
    if (!inside || bytes == nullptr)
    {
        ++m_RefusedWrites;
        return;
    }
    const uint32_t pixelBytes = MTLPixelFormatBytesPerPixel(m_Descriptor.pixelFormat);
    uint8_t*& storage = Storage(level, slice);
    // A format without a pixel size cannot be addressed by pixel, so the region's position is not
    // used and each write replaces whatever the level held before.
    if (pixelBytes == 0)
    {
        // Block-compressed: keep the bytes of the write as the level's.
        const size_t size = bytesPerImage != 0 ? bytesPerImage : size_t(bytesPerRow) * region.size.height;
        if (storage != nullptr)
            FreeWithLabel(storage, MemoryLabel::GfxDevice);
        storage = nullptr;
        if (size == 0)
            return;
        storage = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::GfxDevice, size));
        std::memcpy(storage, bytes, size);
        return;
    }
    // The first write allocates the whole level and clears it, so pixels outside the written
    // region read as zero.
    if (storage == nullptr)
    {
        const size_t size = size_t(width) * height * pixelBytes;
        storage = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::GfxDevice, size));
        std::memset(storage, 0, size);
    }
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    const size_t rowBytes = size_t(region.size.width) * pixelBytes;
    // Stored rows are packed at the level's width, while source rows are bytesPerRow apart and may
    // carry padding. For a level 8 pixels wide with 4 bytes each, a region at (2, 1) starts at
    // byte (1 * 8 + 2) * 4 = 40.
    for (uint32_t row = 0; row < region.size.height; ++row)
        std::memcpy(storage + (size_t(region.origin.y + row) * width + region.origin.x) * pixelBytes,
                    source + size_t(row) * bytesPerRow, rowBytes);
}

// Reads slice 0 only. For a format without a pixel size, or a level or region out of range, it
// returns with the destination untouched.
void MTLTexture::getBytes(void* const bytes, const uint32_t bytesPerRow, const MTLRegion& region,
                          const uint32_t level) const
{
    const uint32_t pixelBytes = MTLPixelFormatBytesPerPixel(m_Descriptor.pixelFormat);
    if (pixelBytes == 0 || level >= m_Descriptor.mipmapLevelCount ||
        region.origin.x + region.size.width > levelWidth(level) ||
        region.origin.y + region.size.height > levelHeight(level))
        return;
    const uint8_t* const storage = Storage(level, 0);
    uint8_t* const destination = static_cast<uint8_t*>(bytes);
    const size_t rowBytes = size_t(region.size.width) * pixelBytes;
    const uint32_t width = levelWidth(level);
    for (uint32_t row = 0; row < region.size.height; ++row)
    {
        uint8_t* const out = destination + size_t(row) * bytesPerRow;
        // A level that was never written has no memory and reads as zeros.
        if (storage == nullptr)
            std::memset(out, 0, rowBytes);
        else
            std::memcpy(out, storage + (size_t(region.origin.y + row) * width + region.origin.x) * pixelBytes,
                        rowBytes);
    }
}

MTLBuffer::MTLBuffer(const size_t length) : m_Contents(nullptr), m_Length(length)
{
    // At least one byte is allocated, so contents() has memory behind it even for a buffer of
    // length 0. length() is not affected by this.
    m_Contents = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::GfxDevice, std::max<size_t>(length, 1)));
    std::memset(m_Contents, 0, std::max<size_t>(length, 1));
}

MTLBuffer::~MTLBuffer()
{
    FreeWithLabel(m_Contents, MemoryLabel::GfxDevice);
}

// --- Encoders

std::string DescribeMTLCall(const MTLRecordedCall& call)
{
    std::string text = call.selector;
    for (int i = 0; i < call.objectCount; ++i)
    {
        const MTLObject* const object = call.objects[i];
        // An object is shown by its label in brackets, so an unlabelled one appears as " []" and a
        // null one as " nil".
        text += object == nullptr ? " nil" : std::string(" [") + object->label() + "]";
    }
    char number[32];
    for (int i = 0; i < call.numberCount; ++i)
    {
        // The %g format keeps six significant digits and drops trailing zeros: 1.0 becomes "1",
        // 0.25 stays "0.25" and 1234567 becomes "1.23457e+06".
        std::snprintf(number, sizeof(number), " %g", call.numbers[i]);
        text += number;
    }
    return text;
}

MTLCommandEncoder::MTLCommandEncoder() : m_Calls(nullptr), m_CallCount(0), m_CallCapacity(0), m_Ended(false)
{
}

MTLCommandEncoder::~MTLCommandEncoder()
{
    // Gives back the references that Record took, one for each stored object.
    for (int i = 0; i < m_CallCount; ++i)
        for (int j = 0; j < m_Calls[i].objectCount; ++j)
            Release(const_cast<MTLObject*>(m_Calls[i].objects[j]));
    if (m_Calls != nullptr)
        FreeWithLabel(m_Calls, MemoryLabel::GfxDevice);
}

// Objects and numbers beyond the limits of MTLRecordedCall are dropped silently. A dropped object
// is not retained either, so the destructor's releases match exactly what is stored.
void MTLCommandEncoder::Record(const char* const selector, const std::initializer_list<const MTLObject*> objects,
                               const std::initializer_list<double> numbers)
{
    GrowArray(m_Calls, m_CallCapacity, m_CallCount + 1);
    MTLRecordedCall& call = m_Calls[m_CallCount++];
    // GrowArray hands out raw memory with no constructor run, so the selector and both counts have
    // to be set before anything else touches the entry.
    call.selector = selector;
    call.objectCount = 0;
    call.numberCount = 0;
    for (const MTLObject* const object : objects)
        if (call.objectCount < MTLRecordedCall::kMaxObjects)
        {
            // The command buffer keeps what its commands use, as Metal does.
            Retain(const_cast<MTLObject*>(object));
            call.objects[call.objectCount++] = object;
        }
    for (const double number : numbers)
        if (call.numberCount < MTLRecordedCall::kMaxNumbers)
            call.numbers[call.numberCount++] = number;
}

std::vector<std::string> MTLCommandEncoder::describeCalls() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < m_CallCount; ++i)
        lines.push_back(DescribeMTLCall(m_Calls[i]));
    return lines;
}

// The pass is copied, but the copy only duplicates the texture pointers. Retaining them keeps the
// attachments alive for as long as the encoder exists, even if the caller releases its own
// references after making it.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass) : m_Pass(pass)
{
    for (MTLRenderPassColorAttachmentDescriptor& color : m_Pass.colorAttachments)
    {
        Retain(color.texture);
        Retain(color.resolveTexture);
    }
    Retain(m_Pass.depthAttachment.texture);
    Retain(m_Pass.stencilAttachment.texture);
}

MTLRenderCommandEncoder::~MTLRenderCommandEncoder()
{
    for (MTLRenderPassColorAttachmentDescriptor& color : m_Pass.colorAttachments)
    {
        Release(color.texture);
        Release(color.resolveTexture);
    }
    Release(m_Pass.depthAttachment.texture);
    Release(m_Pass.stencilAttachment.texture);
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* const source, const uint32_t sourceSlice,
                                            const uint32_t sourceLevel, const MTLOrigin sourceOrigin,
                                            const MTLSize sourceSize, MTLTexture* const destination,
                                            const uint32_t destinationSlice, const uint32_t destinationLevel,
                                            const MTLOrigin destinationOrigin)
{
    // Recorded before the checks, so a copy that moves no pixels still shows up in the list of
    // calls. The numbers are the origins and the size; slices and levels are not among them.
    Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
           "destinationLevel:destinationOrigin:",
           {source, destination},
           {double(sourceOrigin.x), double(sourceOrigin.y), double(sourceSize.width), double(sourceSize.height),
            double(destinationOrigin.x), double(destinationOrigin.y)});
    const uint32_t pixelBytes = source != nullptr ? MTLPixelFormatBytesPerPixel(source->pixelFormat()) : 0;
    if (pixelBytes == 0 || destination == nullptr || sourceSlice != 0 || destinationSlice != 0)
        return;
    // The pixels go through a tightly packed temporary, which lets the read finish before the
    // write starts, so source and destination may be the same texture. The pitch comes from the
    // source format, so both textures need the same pixel size.
    std::vector<uint8_t> pixels(size_t(sourceSize.width) * sourceSize.height * pixelBytes);
    source->getBytes(pixels.data(), sourceSize.width * pixelBytes,
                     MTLRegion{sourceOrigin, {sourceSize.width, sourceSize.height, 1}}, sourceLevel);
    destination->replaceRegion(MTLRegion{destinationOrigin, {sourceSize.width, sourceSize.height, 1}}, destinationLevel,
                               pixels.data(), sourceSize.width * pixelBytes);
}

// --- Pipeline, depth-stencil and sampler states

MTLRenderPipelineState::MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor) : m_Descriptor(descriptor)
{
    Retain(m_Descriptor.vertexFunction);
    Retain(m_Descriptor.fragmentFunction);
    // The label is copied into the object, and the pointer in the stored descriptor is cleared
    // because the caller's text may be gone by the time the state is used. The depth-stencil and
    // sampler states do the same.
    setLabel(descriptor.label);
    m_Descriptor.label = nullptr;
}

MTLRenderPipelineState::~MTLRenderPipelineState()
{
    Release(m_Descriptor.vertexFunction);
    Release(m_Descriptor.fragmentFunction);
}

MTLDepthStencilState::MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor) : m_Descriptor(descriptor)
{
    setLabel(descriptor.label);
    m_Descriptor.label = nullptr;
}

MTLSamplerState::MTLSamplerState(const MTLSamplerDescriptor& descriptor) : m_Descriptor(descriptor)
{
    setLabel(descriptor.label);
    m_Descriptor.label = nullptr;
}

// --- Command buffers and queues

MTLCommandBuffer::MTLCommandBuffer(MTLDevice* const device)
    : m_Presents{}, m_PresentCount(0), m_Committed(false), m_Completed(false), m_Handlers{}, m_HandlerCount(0),
      m_Encoders(nullptr), m_EncoderCount(0), m_EncoderCapacity(0), m_Device(device)
{
}

// Releasing the encoders also releases, through their destructors, the objects their recorded
// calls were keeping alive.
MTLCommandBuffer::~MTLCommandBuffer()
{
    for (int i = 0; i < m_PresentCount; ++i)
        Release(m_Presents[i]);
    for (int i = 0; i < m_EncoderCount; ++i)
        Release(m_Encoders[i]);
    if (m_Encoders != nullptr)
        FreeWithLabel(m_Encoders, MemoryLabel::GfxDevice);
}

void MTLCommandBuffer::presentDrawable(CAMetalDrawable* const drawable)
{
    // Null and presents beyond kMaxPresents are ignored without retaining anything, so the
    // destructor's loop over m_PresentCount stays balanced.
    if (drawable == nullptr || m_PresentCount >= kMaxPresents)
        return;
    Retain(drawable);
    m_Presents[m_PresentCount++] = drawable;
}

void MTLCommandBuffer::addCompletedHandler(const CompletedHandler handler, void* const context)
{
    if (handler != nullptr && m_HandlerCount < kMaxHandlers)
        m_Handlers[m_HandlerCount++] = Handler{handler, context};
}

// Only the first call has an effect. Without a hold the handlers run inside this call, on the
// caller's thread; with a hold the device keeps a reference and runs them in
// releaseHeldCompletions.
void MTLCommandBuffer::commit()
{
    if (m_Committed)
        return;
    m_Committed = true;
    if (m_Device != nullptr && m_Device->completionsHeld())
        m_Device->holdCompletion(this);
    else
        Complete();
}

void MTLCommandBuffer::Complete()
{
    if (m_Completed)
        return;
    // Set before the handlers run, so a handler that calls waitUntilCompleted on this buffer does
    // not start them again. Handlers run in the order they were added.
    m_Completed = true;
    for (int i = 0; i < m_HandlerCount; ++i)
        m_Handlers[i].function(m_Handlers[i].context, this);
}

// Completes the buffer even while the device holds completions. The device's list still contains
// it, but the later Complete returns at once, so no handler runs twice.
void MTLCommandBuffer::waitUntilCompleted()
{
    Complete();
}

// Takes over the reference the encoder was created with instead of adding one. The pointer
// returned to the caller is therefore borrowed and lives as long as the command buffer.
bool MTLCommandBuffer::AddEncoder(MTLCommandEncoder* const encoder)
{
    GrowArray(m_Encoders, m_EncoderCapacity, m_EncoderCount + 1);
    m_Encoders[m_EncoderCount++] = encoder;
    return true;
}

MTLRenderCommandEncoder* MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass)
{
    // Only one encoder may be open at a time. Checking the last one is enough, because it could
    // itself be created only after the one before it had ended.
    if (m_EncoderCount > 0 && !m_Encoders[m_EncoderCount - 1]->ended())
        return nullptr;
    MTLRenderCommandEncoder* const encoder = NewWithLabel<MTLRenderCommandEncoder>(MemoryLabel::GfxDevice, pass);
    AddEncoder(encoder);
    return encoder;
}

MTLBlitCommandEncoder* MTLCommandBuffer::blitCommandEncoder()
{
    if (m_EncoderCount > 0 && !m_Encoders[m_EncoderCount - 1]->ended())
        return nullptr;
    MTLBlitCommandEncoder* const encoder = NewWithLabel<MTLBlitCommandEncoder>(MemoryLabel::GfxDevice);
    AddEncoder(encoder);
    return encoder;
}

MTLCommandBuffer* MTLCommandQueue::commandBuffer()
{
    // The caller owns the first reference and has to release the buffer; the queue keeps no
    // pointer to it.
    return NewWithLabel<MTLCommandBuffer>(MemoryLabel::GfxDevice, m_Device);
}

// --- Errors, libraries and functions

NSError::NSError(const char* const description, const char* const failureReason)
    : m_Description(CopyText(description)), m_Reason(CopyText(failureReason))
{
}

NSError::~NSError()
{
    FreeText(m_Description);
    FreeText(m_Reason);
}

// A name too long for m_Name is cut to fit, and null gives an empty name.
MTLFunction::MTLFunction(const char* const name) : m_Name{}
{
    std::snprintf(m_Name, sizeof(m_Name), "%s", name != nullptr ? name : "");
}

// Null becomes an empty text, so m_Source can always be searched by newFunctionWithName.
MTLLibrary::MTLLibrary(const char* const source) : m_Source(CopyText(source != nullptr ? source : ""))
{
}

MTLLibrary::~MTLLibrary()
{
    FreeText(m_Source);
}

MTLFunction* MTLLibrary::newFunctionWithName(const char* const name) const
{
    // The source is not parsed: a name counts as present when its text appears anywhere in it, so
    // "light" is also found in a source that mentions "lightColor". Each hit makes a new function
    // object that the caller must release.
    if (name == nullptr || name[0] == '\0' || std::strstr(m_Source, name) == nullptr)
        return nullptr;
    return NewWithLabel<MTLFunction>(MemoryLabel::GfxDevice, name);
}

// --- The device

MTLDevice::MTLDevice()
    : m_TexturesMade(0), m_BuffersMade(0), m_PipelinesMade(0), m_DepthStencilStatesMade(0), m_SamplersMade(0),
      m_FailingPipelineLabel(nullptr), m_CompletionsHeld(false), m_Held(nullptr), m_HeldCount(0), m_HeldCapacity(0),
      m_LastPipeline(nullptr), m_LastDepthStencil(nullptr), m_LastSampler(nullptr)
{
}

MTLDevice::~MTLDevice()
{
    // Goes first, while the device's members are still intact, because completing a buffer runs
    // its handlers. The array is freed only after that.
    releaseHeldCompletions();
    Release(m_LastPipeline);
    Release(m_LastDepthStencil);
    Release(m_LastSampler);
    if (m_Held != nullptr)
        FreeWithLabel(m_Held, MemoryLabel::GfxDevice);
}

// The profile decides about the sample-count query alone; any other selector that is not null is
// reported as available.
bool MTLDevice::respondsToSelector(const char* const selector) const
{
    if (selector != nullptr && std::strcmp(selector, "supportsTextureSampleCount:") == 0)
        return m_Profile.respondsToSupportsTextureSampleCount;
    return selector != nullptr;
}

bool MTLDevice::supportsTextureSampleCount(const uint32_t count) const
{
    // Bit n of the mask stands for n samples, so support for 2 and 4 is 4 + 16 = 20. One sample is
    // always supported, and the test against 32 keeps the shift within the width of the mask.
    return count == 1 || (count < 32 && (m_Profile.supportedSampleCounts & (1u << count)) != 0);
}

// Returns null for an invalid format or an empty size, and such a request is not counted in
// m_TexturesMade.
MTLTexture* MTLDevice::newTexture(const MTLTextureDescriptor& descriptor)
{
    if (descriptor.pixelFormat == MTLPixelFormatInvalid || descriptor.width == 0 || descriptor.height == 0)
        return nullptr;
    ++m_TexturesMade;
    return NewWithLabel<MTLTexture>(MemoryLabel::GfxDevice, descriptor);
}

MTLCommandQueue* MTLDevice::newCommandQueue()
{
    return NewWithLabel<MTLCommandQueue>(MemoryLabel::GfxDevice, this);
}

MTLBuffer* MTLDevice::newBufferWithLength(const size_t length, uint32_t)
{
    ++m_BuffersMade;
    return NewWithLabel<MTLBuffer>(MemoryLabel::GfxDevice, length);
}

MTLBuffer* MTLDevice::newBufferWithBytes(const void* const bytes, const size_t length, const uint32_t options)
{
    // Goes through newBufferWithLength, so the buffer is counted once and starts zeroed; with null
    // bytes it simply stays that way.
    MTLBuffer* const buffer = newBufferWithLength(length, options);
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLRenderPipelineState* MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                        NSError** const error)
{
    // Cleared first, so after a success the caller does not see an error left from an earlier
    // call.
    if (error != nullptr)
        *error = nullptr;
    const char* failure = nullptr;
    // The missing vertex function is tested before the label chosen to fail, so it is the reason
    // reported when both apply.
    if (descriptor.vertexFunction == nullptr)
        failure = "No vertex function was set.";
    else if (m_FailingPipelineLabel != nullptr && descriptor.label != nullptr &&
             std::strcmp(m_FailingPipelineLabel, descriptor.label) == 0)
        failure = "The pipeline was refused by the test.";
    if (failure != nullptr)
    {
        if (error != nullptr)
            *error = NewWithLabel<NSError>(MemoryLabel::GfxDevice, "Render pipeline state creation failed", failure);
        return nullptr;
    }
    ++m_PipelinesMade;
    MTLRenderPipelineState* const state = NewWithLabel<MTLRenderPipelineState>(MemoryLabel::GfxDevice, descriptor);
    // The state now has two references, one for the caller and one for m_LastPipeline. The device
    // can thus show the latest state after the caller has released it, until the next one is made
    // or the device is destroyed. The depth-stencil and sampler functions follow the same pattern.
    Retain(state);
    Release(m_LastPipeline);
    m_LastPipeline = state;
    return state;
}

MTLDepthStencilState* MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor)
{
    ++m_DepthStencilStatesMade;
    MTLDepthStencilState* const state = NewWithLabel<MTLDepthStencilState>(MemoryLabel::GfxDevice, descriptor);
    Retain(state);
    Release(m_LastDepthStencil);
    m_LastDepthStencil = state;
    return state;
}

MTLSamplerState* MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor)
{
    ++m_SamplersMade;
    MTLSamplerState* const state = NewWithLabel<MTLSamplerState>(MemoryLabel::GfxDevice, descriptor);
    Retain(state);
    Release(m_LastSampler);
    m_LastSampler = state;
    return state;
}

MTLLibrary* MTLDevice::newLibraryWithSource(const char* const source, NSError** const error)
{
    if (error != nullptr)
        *error = nullptr;
    const char* const text = source != nullptr ? source : "";
    // Nothing is compiled: "#error" or "syntax error" anywhere in the text makes the creation
    // fail, which lets a caller provoke a failure through the source it passes.
    const char* const marker =
        std::strstr(text, "#error") != nullptr ? std::strstr(text, "#error") : std::strstr(text, "syntax error");
    if (marker != nullptr)
    {
        if (error != nullptr)
            *error = NewWithLabel<NSError>(MemoryLabel::GfxDevice, "Compilation failed",
                                           "program_source: error: expected a declaration");
        return nullptr;
    }
    // A warning sets the error and still returns a library, so success has to be judged by the
    // returned pointer and not by the error. The caller releases the error in either case.
    if (std::strstr(text, "#warning") != nullptr && error != nullptr)
        *error = NewWithLabel<NSError>(MemoryLabel::GfxDevice, "Compilation succeeded with warnings", nullptr);
    return NewWithLabel<MTLLibrary>(MemoryLabel::GfxDevice, text);
}

void MTLDevice::holdCompletion(MTLCommandBuffer* const buffer)
{
    // The list needs its own reference, since the caller may release the buffer right after commit
    // and the handlers still have to receive a living object.
    Retain(buffer);
    GrowArray(m_Held, m_HeldCapacity, m_HeldCount + 1);
    m_Held[m_HeldCount++] = buffer;
}

// Completes the oldest buffers and leaves the newest keep of them held. With 5 held and keep 2,
// the first 3 complete in commit order and the other 2 move to the front. A negative keep counts
// as 0, and a keep of at least the held count does nothing.
void MTLDevice::releaseHeldCompletions(const int keep)
{
    const int count = std::max(m_HeldCount - std::max(keep, 0), 0);
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        // The reference is dropped only after the handlers have run, as it may be the last one.
        m_Held[i]->Complete();
        Release(m_Held[i]);
    }
    std::memmove(m_Held, m_Held + count, sizeof(MTLCommandBuffer*) * size_t(m_HeldCount - count));
    m_HeldCount -= count;
}

// --- Layers and drawables

CAMetalDrawable::CAMetalDrawable(MTLTexture* const texture) : m_Texture(texture)
{
    // The texture may be null, for a drawable without one; Retain and Release both accept that.
    Retain(texture);
}

CAMetalDrawable::~CAMetalDrawable()
{
    Release(m_Texture);
}

CAMetalLayer::CAMetalLayer()
    : m_Device(nullptr), m_PixelFormat(MTLPixelFormatBGRA8Unorm), m_NoDrawables(false), m_NoTexture(false),
      m_DrawablesHandedOut(0)
{
}

CAMetalLayer::~CAMetalLayer()
{
    Release(m_Device);
}

void CAMetalLayer::setDevice(MTLDevice* const device)
{
    // Retained before the old device is released: if the same device is set again and the layer
    // holds its only reference, the other order would destroy it.
    Retain(device);
    Release(m_Device);
    m_Device = device;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    if (m_Device == nullptr || m_NoDrawables)
        return nullptr;
    MTLTexture* texture = nullptr;
    if (!m_NoTexture)
    {
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = m_PixelFormat;
        // Fractions are cut off and anything up to 1 gives 1, so 640.9 becomes 640 and 0 becomes
        // 1. newTexture would refuse a size of 0.
        descriptor.width = drawableSize.width > 1.0 ? static_cast<uint32_t>(drawableSize.width) : 1U;
        descriptor.height = drawableSize.height > 1.0 ? static_cast<uint32_t>(drawableSize.height) : 1U;
        texture = m_Device->newTexture(descriptor);
    }
    CAMetalDrawable* const drawable = NewWithLabel<CAMetalDrawable>(MemoryLabel::GfxDevice, texture);
    // The drawable has taken its own reference, so the one from newTexture is given up here and
    // the texture then lives exactly as long as its users keep it.
    MTLObject::Release(texture);
    ++m_DrawablesHandedOut;
    return drawable;
}
