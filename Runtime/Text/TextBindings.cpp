/*
 * Connects the managed Font and TextGenerator classes to their native objects. Font calls resolve
 * the managed wrapper to a native font, while generator calls go through a raw pointer kept in a
 * field of the managed object: Init fills it, Dispose_cpp frees and clears it, and the calls in
 * between fetch the generator from it. Populate gathers its arguments into a settings struct and
 * runs the layout. The results stay in the native generator, where the getters read the counts or
 * copy vertices, characters and lines into managed lists, so Init has to come first and Populate
 * before any results are read.
 */
#include "Runtime/Text/TextBindings.h"

#include <cstring>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextScriptingClasses.h"

using TextRenderingPrivate::Font;

namespace
{
// --- Font

Font* NativeFont(const ScriptingObjectArg self)
{
    // Raises a managed exception instead of returning null, which is why the font calls below
    // dereference the result without a check of their own.
    return self.GetNativeOrThrow<Font>();
}

ScriptingObject Font_get_material(const ScriptingObjectArg self)
{
    // The material is referenced by instance ID, so the wrapper is looked up from that ID without
    // holding a native pointer to the material here.
    return ScriptingWrapperForInstanceID(NativeFont(self)->m_DefaultMaterial.m_InstanceID);
}

bool Font_HasCharacter(const ScriptingObjectArg self, const char16_t character)
{
    return NativeFont(self)->HasCharacter(character, 0, 0);
}

bool Font_get_dynamic(const ScriptingObjectArg self)
{
    // There is no separate flag for this: a font counts as dynamic exactly when its case
    // conversion field holds the dynamic marker value.
    return NativeFont(self)->m_ConvertCase == Font::kDynamicConvertCase;
}

int32_t Font_get_fontSize(const ScriptingObjectArg self)
{
    return NativeFont(self)->m_FontSize;
}

// --- TextGenerator

// The managed generator's native-pointer field (m_Ptr); null for a null
// object or a class without one.
void** NativeGeneratorSlot(const ScriptingObject self)
{
    if (self == nullptr)
        return nullptr;
    const ScriptingField field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(self));
    if (field == nullptr)
        return nullptr;
    // The result is the address of the field inside the managed object, not the pointer stored
    // there, so that Init and Dispose_cpp can both read the generator and overwrite it. The
    // address is used at once and not kept, because it points into the managed object itself.
    return reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(self) + ScriptingFieldGetOffset(field));
}

// Raises "GetRef" without a native generator.
NativeTextGenerator& NativeGenerator(const ScriptingPtrArg self)
{
    return *self.GetRef<NativeTextGenerator>();
}

void TextGenerator_Init(const ScriptingPtrArg self)
{
    void** const slot = NativeGeneratorSlot(self.object);
    if (slot == nullptr)
        return;
    // The new generator is allocated before the old one is deleted. If the allocation fails, the
    // field still holds the previous generator and the object stays usable.
    NativeTextGenerator* const generator = NewWithLabel<NativeTextGenerator>(MemoryLabel::Font);
    if (generator == nullptr)
        return; // reported by the memory manager
    // A second construction of one object replaces its generator.
    DeleteWithLabel(static_cast<NativeTextGenerator*>(*slot), MemoryLabel::Font);
    *slot = generator;
}

// Clears the field as well: the managed finalizer disposes again after an
// explicit Dispose, and must find nothing to free.
void TextGenerator_Dispose_cpp(const ScriptingPtrArg self)
{
    void** const slot = NativeGeneratorSlot(self.object);
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<NativeTextGenerator*>(*slot), MemoryLabel::Font);
    *slot = nullptr;
}

bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    const ScriptingPtrArg self, const ScriptingStringArg text, const ScriptingObjectArg font,
    const ColorRGBAf* const color, const int32_t fontSize, const float scaleFactor, const float lineSpacing,
    const int32_t style, const bool richText, const bool bestFit, const int32_t minSize, const int32_t maxSize,
    const int32_t verticalOverflow, const int32_t horizontalOverflow, const bool updateBounds, const int32_t anchor,
    const float extentsX, const float extentsY, const float pivotX, const float pivotY, const bool generateOutOfBounds,
    const bool alignByGeometry)
{
    // Fetched before any argument is looked at, so an object that has no generator raises here and
    // no settings are built for it.
    NativeTextGenerator& generator = NativeGenerator(self);

    NativeTextGenerationSettings settings;
    // The colour arrives by pointer and a null one raises. It is converted from float channels to
    // the 8-bit channels that the vertices carry.
    settings.color = ColorRGBA32(*ScriptingArgumentCheckNotNull(color));
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.bestFit = bestFit;
    settings.minSize = minSize;
    settings.maxSize = maxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    settings.alignByGeometry = alignByGeometry;

    // A null or destroyed font lays nothing out: the generator reports invalid.
    Object* const object = GetCachedPtrFromScriptingWrapper(font.object);
    // A wrapper may stand for an object of another class, so the class is checked before the cast;
    // a mismatch is treated like a missing font.
    Font* const nativeFont =
        object != nullptr && object->IsDerivedFromClass(Font::kClassID) ? static_cast<Font*>(object) : nullptr;
    // A null string is laid out as empty text. The converted copy has to be a named local, because
    // Populate receives a bare pointer into it that must stay valid for the whole call.
    const TempString utf8 = text.IsNull() ? TempString() : text.ToCpp();
    return generator.Populate(utf8.c_str(), nativeFont, settings);
}

void TextGenerator_INTERNAL_get_rectExtents(const ScriptingPtrArg self, Rectf* const extents)
{
    const NativeTextGenerator& generator = NativeGenerator(self);
    *ScriptingArgumentCheckNotNull(extents) = Rectf(0.0f, 0.0f, generator.extentsWidth, generator.extentsHeight);
}

int32_t TextGenerator_get_vertexCount(const ScriptingPtrArg self)
{
    const NativeTextGenerator& generator = NativeGenerator(self);
    return generator.valid ? generator.vertexCount : 0;
}

int32_t TextGenerator_get_characterCount(const ScriptingPtrArg self)
{
    const NativeTextGenerator& generator = NativeGenerator(self);
    return generator.valid ? static_cast<int32_t>(generator.characters.size()) : 0;
}

int32_t TextGenerator_get_lineCount(const ScriptingPtrArg self)
{
    const NativeTextGenerator& generator = NativeGenerator(self);
    return generator.valid ? static_cast<int32_t>(generator.lines.size()) : 0;
}

// Copies whatever the array holds, valid or not: the count getters are the
// ones that answer 0 for an invalid layout.
template <class T>
void CopyResultsToList(const ScriptingPtrArg self, const ScriptingObject list,
                       ScriptingClass TextScriptingClasses::*elementClassMember,
                       dynamic_array<T> NativeTextGenerator::*resultsMember)
{
    // Checked ahead of the generator, so a call with both a null list and a disposed generator
    // reports the list.
    if (list == nullptr)
        RaiseArgumentException("%s", "The results list cannot be null");
    // The two member pointers choose a managed class and a native array that belong together. T is
    // deduced from the array alone, so the compiler does not notice a wrong class. The managed
    // struct must have the layout of T, since sizeof(T) serves as the element size on both sides.
    const ScriptingClass elementClass = GetTextScriptingClasses().*elementClassMember;
    const dynamic_array<T>& results = NativeGenerator(self).*resultsMember;
    ScriptingListFillValues(list, results.data(), results.size(), static_cast<int>(sizeof(T)),
                            [elementClass](const size_t length) -> ScriptingArray
                            {
                                // Without the managed element class no array can be created, so
                                // the list helper is given null in place of an array.
                                if (elementClass == nullptr)
                                    return nullptr;
                                return ScriptingArrayNew(elementClass, static_cast<int>(sizeof(T)), length);
                            });
}

void TextGenerator_GetVerticesInternal(const ScriptingPtrArg self, const ScriptingObject list)
{
    CopyResultsToList(self, list, &TextScriptingClasses::uiVertex, &NativeTextGenerator::vertices);
}

void TextGenerator_GetCharactersInternal(const ScriptingPtrArg self, const ScriptingObject list)
{
    CopyResultsToList(self, list, &TextScriptingClasses::uiCharInfo, &NativeTextGenerator::characters);
}

void TextGenerator_GetLinesInternal(const ScriptingPtrArg self, const ScriptingObject list)
{
    CopyResultsToList(self, list, &TextScriptingClasses::uiLineInfo, &NativeTextGenerator::lines);
}

void RegisterFontBindings()
{
    // The strings must match the managed declarations exactly, with property getters under their
    // get_ names. The parameter lists must agree as well: the C++ compiler cannot compare them
    // with the managed side, so a change to one has to be made in both.
    RegisterInternalCall("DerozEngine.Font::get_material", &Font_get_material);
    RegisterInternalCall("DerozEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterInternalCall("DerozEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterInternalCall("DerozEngine.Font::get_fontSize", &Font_get_fontSize);
}

void RegisterTextGeneratorBindings()
{
    RegisterInternalCall("DerozEngine.TextGenerator::Init", &TextGenerator_Init);
    RegisterInternalCall("DerozEngine.TextGenerator::Dispose_cpp", &TextGenerator_Dispose_cpp);
    RegisterInternalCall("DerozEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                         &TextGenerator_INTERNAL_CALL_Populate_Internal_cpp);
    RegisterInternalCall("DerozEngine.TextGenerator::INTERNAL_get_rectExtents",
                         &TextGenerator_INTERNAL_get_rectExtents);
    RegisterInternalCall("DerozEngine.TextGenerator::get_vertexCount", &TextGenerator_get_vertexCount);
    RegisterInternalCall("DerozEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterInternalCall("DerozEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    RegisterInternalCall("DerozEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
    RegisterInternalCall("DerozEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
    RegisterInternalCall("DerozEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
}
} // namespace

void RegisterTextBindings()
{
    RegisterFontBindings();
    RegisterTextGeneratorBindings();
}
