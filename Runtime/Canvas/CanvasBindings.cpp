/*
 * Connects the managed canvas classes to their native objects: small functions unwrap the managed
 * self, forward a value or object to the native canvas, group or renderer, and return plain values
 * or managed wrappers. The vertex functions work on managed lists instead: ReadList views a list's
 * array in place, a temporary buffer is filled with the help of a table of field offsets, and
 * FillList writes it to the target list. Nothing is kept between calls. A new function can be
 * reached from managed code only once RegisterCanvasBindings lists it.
 */
#include "Runtime/Canvas/CanvasBindings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/UIVertex.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/TextScriptingClasses.h"

namespace
{
// --- Canvas

UI::Canvas& NativeCanvas(const ScriptingObjectArg self)
{
    // The helper can return a reference because a self without a native canvas raises here, so its
    // callers use the result without a null test.
    return *self.GetNativeOrThrow<UI::Canvas>();
}

int32_t Canvas_get_renderMode(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetRenderMode();
}

bool Canvas_get_isRootCanvas(const ScriptingObjectArg self)
{
    return NativeCanvas(self).IsRootCanvas();
}

ScriptingObject Canvas_get_worldCamera(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(NativeCanvas(self).GetRootCamera());
}

float Canvas_get_scaleFactor(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetScaleFactor();
}

void Canvas_set_scaleFactor(const ScriptingObjectArg self, const float scaleFactor)
{
    NativeCanvas(self).SetScaleFactor(scaleFactor);
}

float Canvas_get_referencePixelsPerUnit(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetReferencePixelsPerUnit();
}

void Canvas_set_referencePixelsPerUnit(const ScriptingObjectArg self, const float pixelsPerUnit)
{
    NativeCanvas(self).SetReferencePixelsPerUnit(pixelsPerUnit);
}

bool Canvas_get_pixelPerfect(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetPixelPerfect();
}

int32_t Canvas_get_renderOrder(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetRenderOrder();
}

bool Canvas_get_overrideSorting(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetOverrideSorting();
}

void Canvas_set_overrideSorting(const ScriptingObjectArg self, const uint8_t overrideSorting)
{
    // A managed bool arrives as one byte. Comparing with 0 turns a non-zero byte, 1 or 255 alike,
    // into true; the other bool setters here do the same.
    NativeCanvas(self).SetOverrideSorting(overrideSorting != 0);
}

int32_t Canvas_get_sortingOrder(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetSortingOrder();
}

// The order is stored in 16 bits: the managed int wraps.
void Canvas_set_sortingOrder(const ScriptingObjectArg self, const int32_t order)
{
    // The cast to uint16_t keeps the low 16 bits and the second cast reads them as signed: 32767
    // stays as it is, 40000 becomes -25536 and 65536 becomes 0. Large values can therefore arrive
    // as negative orders.
    NativeCanvas(self).SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(order)));
}

int32_t Canvas_get_sortingLayerID(const ScriptingObjectArg self)
{
    return NativeCanvas(self).GetSortingLayerID();
}

void Canvas_set_sortingLayerID(const ScriptingObjectArg self, const int32_t id)
{
    NativeCanvas(self).SetSortingLayerID(id);
}

ScriptingObject Canvas_get_rootCanvas(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(&NativeCanvas(self).GetRootCanvas());
}

ScriptingObject Canvas_GetDefaultCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(UI::Canvas::GetDefaultCanvasMaterial());
}

// --- CanvasGroup

float CanvasGroup_get_alpha(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetAlpha();
}

void CanvasGroup_set_alpha(const ScriptingObjectArg self, const float alpha)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetAlpha(alpha);
}

bool CanvasGroup_get_interactable(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetInteractable();
}

void CanvasGroup_set_interactable(const ScriptingObjectArg self, const uint8_t interactable)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetInteractable(interactable != 0);
}

bool CanvasGroup_get_blocksRaycasts(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetBlocksRaycasts();
}

void CanvasGroup_set_blocksRaycasts(const ScriptingObjectArg self, const uint8_t blocksRaycasts)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetBlocksRaycasts(blocksRaycasts != 0);
}

bool CanvasGroup_get_ignoreParentGroups(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetIgnoreParentGroups();
}

// --- CanvasRenderer

UI::CanvasRenderer& NativeRenderer(const ScriptingObjectArg self)
{
    return *self.GetNativeOrThrow<UI::CanvasRenderer>();
}

void CanvasRenderer_INTERNAL_CALL_SetColor(const ScriptingObjectArg self, const ColorRGBAf* color)
{
    NativeRenderer(self).SetColor(*color);
}

// The colour goes back through the pointer instead of a return value. Self is unwrapped before the
// assignment, so a raise leaves the caller's colour untouched.
void CanvasRenderer_INTERNAL_CALL_GetColor(const ScriptingObjectArg self, ColorRGBAf* color)
{
    *color = NativeRenderer(self).GetColor();
}

void CanvasRenderer_INTERNAL_CALL_EnableRectClipping(const ScriptingObjectArg self, const Rectf* rect)
{
    NativeRenderer(self).EnableRectClipping(*rect);
}

void CanvasRenderer_DisableRectClipping(const ScriptingObjectArg self)
{
    NativeRenderer(self).DisableRectClipping();
}

void CanvasRenderer_set_hasPopInstruction(const ScriptingObjectArg self, const uint8_t hasPopInstruction)
{
    NativeRenderer(self).SetHasPopInstruction(hasPopInstruction != 0);
}

int32_t CanvasRenderer_get_materialCount(const ScriptingObjectArg self)
{
    return NativeRenderer(self).GetMaterialCount();
}

void CanvasRenderer_set_materialCount(const ScriptingObjectArg self, const int32_t count)
{
    NativeRenderer(self).SetMaterialCount(count);
}

// The renderer logs an index outside its slots and changes nothing.
void CanvasRenderer_SetMaterial(const ScriptingObjectArg self, const ScriptingObjectArg material, const int32_t index)
{
    // The material is fetched with GetCachedPtr instead of the throwing lookup used for self, so
    // what an absent native object means is left to the renderer. The pop material, texture and
    // mesh setters follow the same pattern.
    NativeRenderer(self).SetMaterial(static_cast<Deroz::Material*>(material.GetCachedPtr()), index);
}

void CanvasRenderer_set_popMaterialCount(const ScriptingObjectArg self, const int32_t count)
{
    NativeRenderer(self).SetPopMaterialCount(count);
}

void CanvasRenderer_SetPopMaterial(const ScriptingObjectArg self, const ScriptingObjectArg material,
                                   const int32_t index)
{
    NativeRenderer(self).SetPopMaterial(static_cast<Deroz::Material*>(material.GetCachedPtr()), index);
}

void CanvasRenderer_SetTexture(const ScriptingObjectArg self, const ScriptingObjectArg texture)
{
    NativeRenderer(self).SetTexture(static_cast<Texture*>(texture.GetCachedPtr()));
}

void CanvasRenderer_SetMesh(const ScriptingObjectArg self, const ScriptingObjectArg mesh)
{
    NativeRenderer(self).SetMesh(static_cast<Mesh*>(mesh.GetCachedPtr()));
}

void CanvasRenderer_Clear(const ScriptingObjectArg self)
{
    NativeRenderer(self).Clear();
}

bool CanvasRenderer_get_cull(const ScriptingObjectArg self)
{
    return NativeRenderer(self).GetCull();
}

void CanvasRenderer_set_cull(const ScriptingObjectArg self, const uint8_t cull)
{
    NativeRenderer(self).SetCull(cull != 0);
}

int32_t CanvasRenderer_get_absoluteDepth(const ScriptingObjectArg self)
{
    return NativeRenderer(self).GetAbsoluteDepth();
}

bool CanvasRenderer_get_hasMoved(const ScriptingObjectArg self)
{
    return NativeRenderer(self).HasMoved();
}

// --- Vertex streams: UI vertices to and from the separate lists of a vertex
// builder (managed generic Lists of value elements, read in place).

// One stream: where its element sits in a UI vertex, its size and its class.
struct VertexStream
{
    size_t offset;
    int elementSize;
    ScriptingClass elementClass;
};

// In the order the split fills them: positions, normals, colours, uv0, uv1, tangents.
enum StreamIndex
{
    // The values index the stream table and the arrays of lists alike, so a reorder here needs the
    // same reorder in both list initialisers; the table is filled by name and follows by itself.
    kStreamPositions,
    kStreamNormals,
    kStreamColors,
    kStreamUV0,
    kStreamUV1,
    kStreamTangents,
    kStreamCount
};

// Takes the array by reference with its length in the type, so a table of another size does not
// compile. The classes come from the scripting runtime, hence the filling at each call.
void GetVertexStreams(VertexStream (&streams)[kStreamCount])
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // offsetof ties the table to the real layout of UIVertex, so moving a field there needs no
    // change here. Changing a field's type does, because size and class are given by hand.
    streams[kStreamPositions] = {offsetof(UIVertex, position), sizeof(Vector3f), core.vector3};
    streams[kStreamNormals] = {offsetof(UIVertex, normal), sizeof(Vector3f), core.vector3};
    streams[kStreamColors] = {offsetof(UIVertex, color), sizeof(ColorRGBA32), core.color32};
    streams[kStreamUV0] = {offsetof(UIVertex, uv0), sizeof(Vector2f), core.vector2};
    streams[kStreamUV1] = {offsetof(UIVertex, uv1), sizeof(Vector2f), core.vector2};
    streams[kStreamTangents] = {offsetof(UIVertex, tangent), sizeof(Vector4f), core.vector4};
}

ScriptingClass Int32Class()
{
    const MonoManager* const mono = GetMonoManagerIfLoaded();
    // Without a loaded manager the class is null; FillList passes it on to its array callback,
    // which then creates nothing.
    return mono != nullptr ? mono->GetCommonClasses().int32 : nullptr;
}

// The first count elements of a list's backing array, where they are.
struct ListContents
{
    // Borrowed from the managed array, not owned: it is good only while that array lives, and is
    // null when count is 0.
    const uint8_t* data;
    size_t count;
};

// Checks a managed list and returns a view of its elements without copying them. Bad input raises,
// while an empty list is accepted and gives a null pointer with count 0.
ListContents ReadList(const ScriptingObject list, const int elementSize)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The list cannot be null.");
    const ScriptingListFields fields = GetScriptingListFields(list);
    ScriptingArray const items = ReadScriptingObjectField<ScriptingArray>(list, fields.items);
    const int32_t count = ReadScriptingObjectField<int32_t>(list, fields.size);
    // The element size is the stride of the later copies: 12-byte steps through an array of
    // 16-byte elements would mix up neighbours. A list with no backing array has no class to ask
    // and skips the test.
    if (items != nullptr && ScriptingArrayClassGetElementSize(
                                ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(items))) != elementSize)
        RaiseArgumentException("%s", "The list holds elements of another type.");
    // This has to precede the length test, since an empty list may have no array to measure.
    if (count <= 0)
        return {nullptr, 0};
    // Keeps the view inside the array: a list claiming 5 elements over an array of 4 raises, while
    // a count below the array's length is just spare capacity.
    if (count > ScriptingArrayLength(items))
        RaiseArgumentException("%s", "The list counts more elements than it holds.");
    return {static_cast<const uint8_t*>(ScriptingArrayElementPtr(items, 0, elementSize)), static_cast<size_t>(count)};
}

void FillList(const ScriptingObject list, const void* values, const size_t count, const int elementSize,
              ScriptingClass const elementClass)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The list cannot be null.");
    ScriptingListFillValues(list, values, count, elementSize,
                            [elementClass, elementSize](const size_t length) -> ScriptingArray
                            {
                                // No array can be made without an element class, so the callback
                                // answers null instead of calling ScriptingArrayNew.
                                if (elementClass == nullptr)
                                    return nullptr;
                                return ScriptingArrayNew(elementClass, elementSize, length);
                            });
}

// Works one stream at a time: one field is gathered from each vertex into a packed buffer, then
// the buffer is written to that stream's list. An empty source still reaches FillList, with count
// 0.
void CanvasRenderer_SplitUIVertexStreamsInternal(const ScriptingObject vertices, const ScriptingObject positions,
                                                 const ScriptingObject colors, const ScriptingObject uv0s,
                                                 const ScriptingObject uv1s, const ScriptingObject normals,
                                                 const ScriptingObject tangents)
{
    const ListContents source = ReadList(vertices, sizeof(UIVertex));
    VertexStream streams[kStreamCount];
    GetVertexStreams(streams);
    // The arguments come with colours and uvs before normals, but this array follows StreamIndex.
    // Swapping two entries of equal element size, such as positions and normals, would still
    // compile and would exchange their data.
    const ScriptingObject lists[kStreamCount] = {positions, normals, colors, uv0s, uv1s, tangents};

    dynamic_array<uint8_t> values(MemoryLabel::TempAlloc);
    // One buffer serves all streams, so it is sized for the largest element, the 16-byte Vector4f:
    // 100 vertices take 1600 bytes, of which the colours use the first 400. It can stay
    // uninitialised because each pass writes the bytes it hands on.
    values.resize_uninitialized(source.count * sizeof(Vector4f));
    for (int stream = 0; stream < kStreamCount; ++stream)
    {
        const VertexStream& layout = streams[stream];
        for (size_t index = 0; index < source.count; ++index)
        {
            // The source steps by whole vertices, the target by the element size: with 12-byte
            // normals, vertex 2 lands at bytes 24 to 35.
            std::memcpy(values.data() + index * layout.elementSize,
                        source.data + index * sizeof(UIVertex) + layout.offset, layout.elementSize);
        }
        // Must run before the next pass overwrites the buffer. Lists are filled in stream order,
        // so a null list raises after those ahead of it have been written.
        FillList(lists[stream], values.data(), source.count, layout.elementSize, layout.elementClass);
    }
}

// Writes the indices 0, 1, 2 and so on, one per vertex: the split keeps the vertices in order and
// merges none, so vertex n is index n. Only the count of the vertex list is used.
void CanvasRenderer_SplitIndiciesStreamsInternal(const ScriptingObject vertices, const ScriptingObject indices)
{
    const ListContents source = ReadList(vertices, sizeof(UIVertex));
    dynamic_array<int32_t> identity(MemoryLabel::TempAlloc);
    identity.resize_uninitialized(source.count);
    for (size_t index = 0; index < source.count; ++index)
        identity[index] = static_cast<int32_t>(index);
    FillList(indices, identity.data(), source.count, sizeof(int32_t), Int32Class());
}

// Every index is checked against every stream before the vertex list is
// touched: one out of range raises and leaves the list as it was.
void CanvasRenderer_CreateUIVertexStreamInternal(const ScriptingObject vertices, const ScriptingObject positions,
                                                 const ScriptingObject colors, const ScriptingObject uv0s,
                                                 const ScriptingObject uv1s, const ScriptingObject normals,
                                                 const ScriptingObject tangents, const ScriptingObject indices)
{
    VertexStream streams[kStreamCount];
    GetVertexStreams(streams);
    const ScriptingObject lists[kStreamCount] = {positions, normals, colors, uv0s, uv1s, tangents};
    ListContents sources[kStreamCount];
    size_t shortest = SIZE_MAX;
    for (int stream = 0; stream < kStreamCount; ++stream)
    {
        // All six lists are required: a null one raises, and a single empty one makes shortest 0,
        // after which any index is refused.
        sources[stream] = ReadList(lists[stream], streams[stream].elementSize);
        shortest = std::min(shortest, sources[stream].count);
    }
    const ListContents order = ReadList(indices, sizeof(int32_t));
    const int32_t* const orderIndices = reinterpret_cast<const int32_t*>(order.data);
    for (size_t k = 0; k < order.count; ++k)
    {
        // One limit covers all streams: with 4 positions but 3 uv0 entries shortest is 3, so index
        // 3 raises though a position exists. The sign is tested before the cast, as -1 would turn
        // into a huge size_t.
        if (orderIndices[k] < 0 || static_cast<size_t>(orderIndices[k]) >= shortest)
        {
            RaiseArgumentException("Index %d at position %zu is outside the vertex streams (%zu vertices).",
                                   orderIndices[k], k, shortest);
        }
    }

    // The vertices are put together aside and written in one go, so the target list is not touched
    // while the sources are still being read.
    dynamic_array<UIVertex> assembled(MemoryLabel::TempAlloc);
    // One vertex per index, not per stream element: indices 0, 1, 2, 2, 3, 0 over 4 entries give 6
    // vertices, with entries 0 and 2 copied twice.
    assembled.resize_uninitialized(order.count);
    for (size_t k = 0; k < order.count; ++k)
    {
        uint8_t* const vertex = reinterpret_cast<uint8_t*>(&assembled[k]);
        const size_t element = static_cast<size_t>(orderIndices[k]);
        for (int stream = 0; stream < kStreamCount; ++stream)
        {
            const VertexStream& layout = streams[stream];
            std::memcpy(vertex + layout.offset, sources[stream].data + element * layout.elementSize,
                        layout.elementSize);
        }
    }
    // This is the first use of the vertex list here, so a null one raises only after the assembly.
    FillList(vertices, assembled.data(), order.count, sizeof(UIVertex), GetTextScriptingClasses().uiVertex);
}
} // namespace

// Pairs the name of a managed class and method with the address of its native function. The names
// are plain text, so the compiler cannot notice one that differs from the managed side: rename
// both together, and keep the parameters in step too.
void RegisterCanvasBindings()
{
    RegisterInternalCall("DerozEngine.Canvas::get_renderMode", &Canvas_get_renderMode);
    RegisterInternalCall("DerozEngine.Canvas::get_isRootCanvas", &Canvas_get_isRootCanvas);
    RegisterInternalCall("DerozEngine.Canvas::get_worldCamera", &Canvas_get_worldCamera);
    RegisterInternalCall("DerozEngine.Canvas::get_scaleFactor", &Canvas_get_scaleFactor);
    RegisterInternalCall("DerozEngine.Canvas::set_scaleFactor", &Canvas_set_scaleFactor);
    RegisterInternalCall("DerozEngine.Canvas::get_referencePixelsPerUnit", &Canvas_get_referencePixelsPerUnit);
    RegisterInternalCall("DerozEngine.Canvas::set_referencePixelsPerUnit", &Canvas_set_referencePixelsPerUnit);
    RegisterInternalCall("DerozEngine.Canvas::get_pixelPerfect", &Canvas_get_pixelPerfect);
    RegisterInternalCall("DerozEngine.Canvas::get_renderOrder", &Canvas_get_renderOrder);
    RegisterInternalCall("DerozEngine.Canvas::get_overrideSorting", &Canvas_get_overrideSorting);
    RegisterInternalCall("DerozEngine.Canvas::set_overrideSorting", &Canvas_set_overrideSorting);
    RegisterInternalCall("DerozEngine.Canvas::get_sortingOrder", &Canvas_get_sortingOrder);
    RegisterInternalCall("DerozEngine.Canvas::set_sortingOrder", &Canvas_set_sortingOrder);
    RegisterInternalCall("DerozEngine.Canvas::get_sortingLayerID", &Canvas_get_sortingLayerID);
    RegisterInternalCall("DerozEngine.Canvas::set_sortingLayerID", &Canvas_set_sortingLayerID);
    RegisterInternalCall("DerozEngine.Canvas::get_rootCanvas", &Canvas_get_rootCanvas);
    RegisterInternalCall("DerozEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_alpha", &CanvasGroup_get_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_alpha", &CanvasGroup_set_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_interactable", &CanvasGroup_set_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_blocksRaycasts", &CanvasGroup_set_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);
    RegisterInternalCall("DerozEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &CanvasRenderer_INTERNAL_CALL_SetColor);
    RegisterInternalCall("DerozEngine.CanvasRenderer::INTERNAL_CALL_GetColor", &CanvasRenderer_INTERNAL_CALL_GetColor);
    RegisterInternalCall("DerozEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
                         &CanvasRenderer_INTERNAL_CALL_EnableRectClipping);
    RegisterInternalCall("DerozEngine.CanvasRenderer::DisableRectClipping", &CanvasRenderer_DisableRectClipping);
    RegisterInternalCall("DerozEngine.CanvasRenderer::set_hasPopInstruction", &CanvasRenderer_set_hasPopInstruction);
    RegisterInternalCall("DerozEngine.CanvasRenderer::get_materialCount", &CanvasRenderer_get_materialCount);
    RegisterInternalCall("DerozEngine.CanvasRenderer::set_materialCount", &CanvasRenderer_set_materialCount);
    RegisterInternalCall("DerozEngine.CanvasRenderer::SetMaterial", &CanvasRenderer_SetMaterial);
    RegisterInternalCall("DerozEngine.CanvasRenderer::set_popMaterialCount", &CanvasRenderer_set_popMaterialCount);
    RegisterInternalCall("DerozEngine.CanvasRenderer::SetPopMaterial", &CanvasRenderer_SetPopMaterial);
    RegisterInternalCall("DerozEngine.CanvasRenderer::SetTexture", &CanvasRenderer_SetTexture);
    RegisterInternalCall("DerozEngine.CanvasRenderer::SetMesh", &CanvasRenderer_SetMesh);
    RegisterInternalCall("DerozEngine.CanvasRenderer::Clear", &CanvasRenderer_Clear);
    RegisterInternalCall("DerozEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
                         &CanvasRenderer_SplitUIVertexStreamsInternal);
    // The spelling Indicies belongs to the registered name; changing it here alone would register
    // a different one.
    RegisterInternalCall("DerozEngine.CanvasRenderer::SplitIndiciesStreamsInternal",
                         &CanvasRenderer_SplitIndiciesStreamsInternal);
    RegisterInternalCall("DerozEngine.CanvasRenderer::CreateUIVertexStreamInternal",
                         &CanvasRenderer_CreateUIVertexStreamInternal);
    RegisterInternalCall("DerozEngine.CanvasRenderer::get_cull", &CanvasRenderer_get_cull);
    RegisterInternalCall("DerozEngine.CanvasRenderer::set_cull", &CanvasRenderer_set_cull);
    RegisterInternalCall("DerozEngine.CanvasRenderer::get_absoluteDepth", &CanvasRenderer_get_absoluteDepth);
    RegisterInternalCall("DerozEngine.CanvasRenderer::get_hasMoved", &CanvasRenderer_get_hasMoved);
}
