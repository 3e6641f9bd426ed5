/*
 * Hands out variants of a base material with given stencil settings and shares one variant among
 * callers that ask for the same settings. Add looks for a matching entry in a static list and
 * raises its count, or builds a new variant and lists it. Remove lowers the count and destroys the
 * variant when it reaches zero, so each Add that returned a variant needs one Remove. ClearAll
 * drops every entry whatever its count.
 */
#include "Managed/UI/Graphics/StencilMaterial.h"

#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
System::Collections::Generic::List<StencilMaterial::MatEntry*>* StencilMaterial::m_List = nullptr;

namespace
{
using EntryList = System::Collections::Generic::List<StencilMaterial::MatEntry*>;

// The list is created on first use, so Remove and ClearAll also work before any Add and then find
// it empty.
EntryList* StencilEntries()
{
    if (StencilMaterial::m_List == nullptr)
    {
        EntryList* const list = ManagedNew<EntryList>();
        list->Construct();
        StencilMaterial::m_List = list;
    }
    return StencilMaterial::m_List;
}

System::String* Utf8(const char* text)
{
    return System::String::NewUtf8(text);
}

// The first stencil property the material's shader does not declare; null
// when it has them all.
const char* MissingStencilProperty(Material* material)
{
    // The alpha clip property is not in this list: a shader may lack it, and Add tests for it
    // separately.
    static constexpr const char* kRequired[] = {
        StencilMaterial::kStencilPropertyName,          StencilMaterial::kStencilOpPropertyName,
        StencilMaterial::kStencilCompPropertyName,      StencilMaterial::kStencilReadMaskPropertyName,
        StencilMaterial::kStencilWriteMaskPropertyName, StencilMaterial::kColorMaskPropertyName,
    };
    for (const char* const name : kRequired)
    {
        if (!material->HasProperty(Utf8(name)))
            return name;
    }
    return nullptr;
}

void WarnMissingProperty(Material* baseMat, const char* property)
{
    std::string text = "Material ";
    AppendManagedText(text, baseMat->get_name());
    text += " doesn't have ";
    text += property;
    text += " property";
    Debug::LogWarning(Utf8(text.c_str()), baseMat);
}

// The name is read from the entry, so the entry's settings must be filled in before this is
// called.
System::String* VariantName(const StencilMaterial::MatEntry& entry, Material* baseMat)
{
    std::string text =
        "Stencil Id:" + std::to_string(entry.stencilId) + ", Op:" + std::to_string(int32_t(entry.operation)) +
        ", Comp:" + std::to_string(int32_t(entry.compareFunction)) + ", WriteMask:" + std::to_string(entry.writeMask) +
        ", ReadMask:" + std::to_string(entry.readMask) + ", ColorMask:" + std::to_string(int32_t(entry.colorMask)) +
        ", AlphaClip:" + (entry.useAlphaClip ? "True" : "False") + " (";
    AppendManagedText(text, baseMat->get_name());
    text += ")";
    return Utf8(text.c_str());
}
} // namespace

void StencilMaterial::MatEntry::Construct()
{
    compareFunction = CompareFunction::Always;
}

// Makes and counts no variant; the result is null for any input.
Material* StencilMaterial::Add(Material* baseMat, const int32_t stencilID)
{
    (void)baseMat;
    (void)stencilID;
    return nullptr;
}

Material* StencilMaterial::Add(Material* baseMat, const int32_t stencilID, const StencilOp operation,
                               const CompareFunction compareFunction, const ColorWriteMask colorWriteMask)
{
    // 255 sets all eight bits of both masks, so the whole stencil value is read and written.
    return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
}

Material* StencilMaterial::Add(Material* baseMat, const int32_t stencilID, const StencilOp operation,
                               const CompareFunction compareFunction, const ColorWriteMask colorWriteMask,
                               const int32_t readMask, const int32_t writeMask)
{
    // Without a stencil id and with all colour channels written there is nothing to vary, so the
    // base comes back uncounted. An id of 0 with a restricted colour mask still gets a variant.
    if ((stencilID <= 0 && colorWriteMask == ColorWriteMask::All) || IsNone(baseMat))
        return baseMat;
    if (const char* const missing = MissingStencilProperty(baseMat))
    {
        WarnMissingProperty(baseMat, missing);
        // The caller can go on drawing with the base material; no entry is made for it.
        return baseMat;
    }

    EntryList* const entries = StencilEntries();
    for (int32_t index = 0; index < entries->get_Count(); ++index)
    {
        MatEntry* const existing = entries->get_Item(index);
        // The seven compared values form the key. useAlphaClip is left out because it follows from
        // the operation and the write mask.
        if (SameObject(existing->baseMat, baseMat) && existing->stencilId == stencilID &&
            existing->operation == operation && existing->compareFunction == compareFunction &&
            existing->readMask == readMask && existing->writeMask == writeMask && existing->colorMask == colorWriteMask)
        {
            // The caller shares the existing variant and owes one Remove for it.
            ++existing->count;
            return existing->customMat;
        }
    }

    MatEntry* const entry = ManagedNew<MatEntry>();
    entry->Construct();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // Alpha clipping is wanted only when drawing can change the stencil. Keep with write mask 255
    // gives false, another operation with 255 gives true, and any operation with write mask 0
    // gives false.
    entry->useAlphaClip = operation != StencilOp::Keep && writeMask > 0;

    Material* const customMat = Material::New(baseMat);
    entry->customMat = customMat;
    // Such an object is neither saved nor unloaded with unused assets, so it lives until Remove or
    // ClearAll destroys it.
    customMat->set_hideFlags(HideFlags::HideAndDontSave);
    customMat->set_name(VariantName(*entry, baseMat));
    customMat->SetInt(Utf8(kStencilPropertyName), stencilID);
    customMat->SetInt(Utf8(kStencilOpPropertyName), int32_t(operation));
    customMat->SetInt(Utf8(kStencilCompPropertyName), int32_t(compareFunction));
    customMat->SetInt(Utf8(kStencilReadMaskPropertyName), readMask);
    customMat->SetInt(Utf8(kStencilWriteMaskPropertyName), writeMask);
    customMat->SetInt(Utf8(kColorMaskPropertyName), int32_t(colorWriteMask));
    if (customMat->HasProperty(Utf8(kAlphaClipPropertyName)))
        customMat->SetInt(Utf8(kAlphaClipPropertyName), entry->useAlphaClip ? 1 : 0);
    // The keyword is set in both cases, so the variant does not depend on the state it took over
    // from the base material.
    if (entry->useAlphaClip)
        customMat->EnableKeyword(Utf8(kAlphaClipKeyword));
    else
        customMat->DisableKeyword(Utf8(kAlphaClipKeyword));

    // The entry is listed last, once the variant is fully set up for later callers to share.
    entries->Add(entry);
    return customMat;
}

void StencilMaterial::Remove(Material* customMat)
{
    if (IsNone(customMat))
        return;
    EntryList* const entries = StencilEntries();
    for (int32_t index = 0; index < entries->get_Count(); ++index)
    {
        MatEntry* const entry = entries->get_Item(index);
        // A material that no entry lists matches nothing, and the call ends without effect.
        if (entry->customMat != customMat)
            continue;
        // After two equal Add calls the count is 2: the first Remove leaves 1 and keeps the
        // variant, the second reaches 0 and destroys it.
        if (--entry->count == 0)
        {
            // Deferred: a canvas may still draw with it this frame.
            DerozEngine::Object::Destroy(entry->customMat);
            entry->baseMat = nullptr;
            // Removal shifts the later entries down, which does not disturb the loop because the
            // method returns right after.
            entries->RemoveAt(index);
        }
        return;
    }
}

void StencilMaterial::ClearAll()
{
    EntryList* const entries = StencilEntries();
    for (int32_t index = 0; index < entries->get_Count(); ++index)
    {
        MatEntry* const entry = entries->get_Item(index);
        // A variant that was already destroyed elsewhere is skipped, but its entry is still
        // dropped.
        if (!IsNone(entry->customMat))
            DerozEngine::Object::Destroy(entry->customMat);
        entry->baseMat = nullptr;
    }
    // Only the contents go; the list object stays and serves the next Add.
    entries->Clear();
}
} // namespace DerozEngine::UI
