/*
 * Turns asset paths into resource loader paths, keeps loaded and tinted textures in one static
 * list, and pairs scriptable objects with their clones. A texture request searches the list
 * linearly; a miss loads or tints, appends a record and returns the texture. Records are keyed by
 * the path as requested plus the modification strings, so two spellings of one asset get separate
 * records. The clone helpers keep no state here: the caller passes two lists whose equal indices
 * form pairs, and AddClone must have filled them before GetClone can find anything.
 */
#include "Game/NodeGraph/NodeGraphUtility.h"

#include <string>

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
using EngineObject = DerozEngine::Object;
using DerozEngine::ScriptableObject;
using DerozEngine::Texture2D;
using System::ArrayOf;
using System::String;

namespace
{
// What the application's data folder is replaced with in a path.
constexpr char16_t kDataFolderReplacement[] = u"Assets";
constexpr char16_t kResourcesMarker[] = u"Resources/";
constexpr const char* kTintKeyPrefix = "Tint:";

// Null gives empty text, so a missing data path merely skips the replacement step in
// ToResourcesPath.
std::u16string UnitsOf(const String* text)
{
    return text != nullptr ? std::u16string(text->GetChars(), static_cast<size_t>(text->GetLength()))
                           : std::u16string();
}

String* TextOfUnits(const std::u16string& units)
{
    return String::New(units.data(), static_cast<int32_t>(units.size()));
}

ArrayOf<String*>* NewStringArray(const int32_t length)
{
    return ArrayOf<String*>::From(System::Array::New(String::s_Class, static_cast<uintptr_t>(length)));
}

bool SamePath(const CachedTexture* record, const String* path)
{
    return String::AreEqual(record->path, path);
}
} // namespace

String* NodeGraphUtility::ToResourcesPath(String* path)
{
    std::u16string units = UnitsOf(NullCheck(path));

    const std::u16string dataFolder = UnitsOf(DerozEngine::Application::get_dataPath());
    // An empty search text would match at every position, so there must be a data folder before
    // the loop starts.
    if (!dataFolder.empty())
    {
        // The search resumes behind the inserted text, so a data folder whose path occurs within
        // "Assets" cannot match its own replacement and loop forever. With the data folder
        // "D:/Game/Data", "D:/Game/Data/Resources/a.png" becomes "Assets/Resources/a.png".
        for (size_t found = units.find(dataFolder); found != std::u16string::npos;
             found = units.find(dataFolder, found + std::char_traits<char16_t>::length(kDataFolderReplacement)))
            units.replace(found, dataFolder.size(), kDataFolderReplacement);
    }

    // The last marker wins: "Assets/Resources/Old/Resources/a.png" leaves "a.png". A path without
    // a marker is not cut at the front.
    const size_t marker = units.rfind(kResourcesMarker);
    if (marker != std::u16string::npos)
        units.erase(0, marker + std::char_traits<char16_t>::length(kResourcesMarker));

    // Only the last segment's extension goes: a folder's dot stays, and a
    // name without a dot is kept whole.
    const size_t segment = units.rfind(u'/');
    // In "UI/v1.2/box.png" the last dot lies behind the last slash, which gives "UI/v1.2/box". In
    // "UI/v1.2/box" the last dot lies before it, so nothing is cut.
    const size_t dot = units.rfind(u'.');
    if (dot != std::u16string::npos && (segment == std::u16string::npos || dot > segment))
        units.erase(dot);
    return TextOfUnits(units);
}

EngineObject* NodeGraphUtility::LoadResource(String* path, ManagedClass* klass)
{
    // The loaded object's class is tested again because the typed overload applies a plain
    // static_cast to the result; an object of another class has to become null here.
    EngineObject* const loaded = DerozEngine::Resources::Load(ToResourcesPath(path), ManagedClassGetSystemType(klass));
    if (loaded == nullptr || !ManagedIsAssignableTo(loaded->GetManagedClass(), klass))
        return nullptr;
    return loaded;
}

void NodeGraphUtility::LoadAllResources(String* path)
{
    // The converted path is dropped; the call matters only for its null check, which makes a
    // missing path raise before the not-supported error does.
    ToResourcesPath(path);
    ThrowNotImplementedException("Loading every resource of a folder is not supported at run time");
}

System::Collections::Generic::List<CachedTexture*>* NodeGraphUtility::GetTextureCache()
{
    if (s_TextureCache == nullptr)
        s_TextureCache = NewEmptyList<CachedTexture*>();
    return s_TextureCache;
}

Texture2D* NodeGraphUtility::LoadCachedTexture(String* path)
{
    if (String::IsNullOrEmpty(path))
        return nullptr;
    System::Collections::Generic::List<CachedTexture*>* const cache = GetTextureCache();
    for (int32_t index = 0; index < cache->get_Count(); ++index)
    {
        CachedTexture* const record = cache->get_Item(index);
        if (!SamePath(record, path))
            continue;
        // A record can outlive its texture, so the pointer alone proves nothing; the engine's test
        // is false for a destroyed object.
        if (EngineObject::op_Implicit(record->texture))
            return record->texture;
        // Removal moves the later records down by one, so the loop ends here instead of going on
        // with a stale index. A successful reload then appends a new record at the end of the
        // list.
        cache->RemoveAt(index);
        break;
    }

    Texture2D* const texture = LoadResource<Texture2D>(path);
    // A failed load leaves no record, as CacheTexture ignores a missing texture, so the next
    // request asks the loader again.
    CacheTexture(path, texture, NewStringArray(0));
    return texture;
}

Texture2D* NodeGraphUtility::GetTintVariant(String* path, const DerozEngine::Color color)
{
    // The colour takes part in the key as text: colours whose ToString results are equal share one
    // variant.
    ArrayOf<String*>* const key = NewStringArray(1);
    (*key)[0] = String::Concat(String::NewUtf8(kTintKeyPrefix), color.ToString());
    if (Texture2D* const cached = GetCachedVariant(path, key))
        return cached;

    // The source comes through the cache, so a second colour for the same path needs no second
    // load while the cached source is alive.
    Texture2D* const tinted = RuntimeEditorGui::TintCopy(LoadCachedTexture(path), color);
    CacheTexture(path, tinted, key);
    return tinted;
}

void NodeGraphUtility::CacheTexture(String* path, Texture2D* texture, ArrayOf<String*>* modifications)
{
    if (!EngineObject::op_Implicit(texture))
        return;
    CachedTexture* const record = ManagedNew<CachedTexture>();
    record->path = path;
    record->texture = texture;
    // Null is stored as an empty array because SameModifications raises on a null one, and each
    // lookup that reaches this record by path passes the field to it.
    record->modifications = modifications != nullptr ? modifications : NewStringArray(0);
    GetTextureCache()->Add(record);
}

// Searches by engine equality of the texture instead of by path, which leads from a texture back
// to the path and modifications it was cached under.
CachedTexture* NodeGraphUtility::FindCacheRecord(Texture2D* texture)
{
    System::Collections::Generic::List<CachedTexture*>* const cache = GetTextureCache();
    for (int32_t index = 0; index < cache->get_Count(); ++index)
    {
        CachedTexture* const record = cache->get_Item(index);
        if (EngineObject::op_Equality(record->texture, texture))
            return record;
    }
    return nullptr;
}

// The first record with the path settles the answer, even when its modifications differ;
// GetCacheRecord goes on to later records instead.
bool NodeGraphUtility::IsCached(String* path, ArrayOf<String*>* modifications)
{
    System::Collections::Generic::List<CachedTexture*>* const cache = GetTextureCache();
    for (int32_t index = 0; index < cache->get_Count(); ++index)
    {
        CachedTexture* const record = cache->get_Item(index);
        if (SamePath(record, path))
            return SameModifications(record->modifications, modifications);
    }
    return false;
}

CachedTexture* NodeGraphUtility::GetCacheRecord(String* path, ArrayOf<String*>* modifications)
{
    System::Collections::Generic::List<CachedTexture*>* const cache = GetTextureCache();
    for (int32_t index = 0; index < cache->get_Count(); ++index)
    {
        CachedTexture* const record = cache->get_Item(index);
        if (SamePath(record, path) && SameModifications(record->modifications, modifications))
            return record;
    }
    return nullptr;
}

Texture2D* NodeGraphUtility::GetCachedVariant(String* path, ArrayOf<String*>* modifications)
{
    CachedTexture* const record = GetCacheRecord(path, modifications);
    return record != nullptr ? record->texture : nullptr;
}

// Counts each string of first in both arrays. As the lengths are equal, matching counts leave no
// room for a string that only second holds. {"a", "a", "b"} against {"a", "b", "b"} fails at "a",
// counted 2 and 1; two empty arrays are equal. The work grows with the cube of nothing larger than
// the square of the length, so keep the arrays short.
bool NodeGraphUtility::SameModifications(ArrayOf<String*>* first, ArrayOf<String*>* second)
{
    NullCheck(first);
    NullCheck(second);
    // Must come before the counting, which indexes both arrays up to first's length.
    if (first->Length() != second->Length())
        return false;
    for (int32_t index = 0; index < first->Length(); ++index)
    {
        const String* const key = (*first)[index];
        int32_t inFirst = 0;
        int32_t inSecond = 0;
        for (int32_t other = 0; other < first->Length(); ++other)
        {
            inFirst += String::AreEqual((*first)[other], key) ? 1 : 0;
            inSecond += String::AreEqual((*second)[other], key) ? 1 : 0;
        }
        if (inFirst != inSecond)
            return false;
    }
    return true;
}

EngineObject* NodeGraphUtility::CreateNamed(EngineObject* source)
{
    if (source == nullptr)
        ThrowNullReferenceException();
    // The name is assigned after cloning, so the clone carries the source's name whatever
    // Instantiate called it.
    EngineObject* const clone = EngineObject::Instantiate(source);
    clone->set_name(source->get_name());
    return clone;
}

// Each successful call adds one entry to both lists, so item and clone share an index if the lists
// started out equally long. Inserting into or removing from just one of them shifts every later
// pair that GetClone reads.
ScriptableObject* NodeGraphUtility::AddClone(ScriptableObjectList* sources, ScriptableObjectList* clones,
                                             ScriptableObject* item)
{
    if (!EngineObject::op_Implicit(item))
        return nullptr;
    NullCheck(sources)->Add(item);
    ScriptableObject* const clone = static_cast<ScriptableObject*>(EngineObject::Instantiate(item));
    NullCheck(clones)->Add(clone);
    return clone;
}

ScriptableObject* NodeGraphUtility::GetClone(ScriptableObjectList* sources, ScriptableObjectList* clones,
                                             ScriptableObject* source, ManagedClass* klass)
{
    if (!EngineObject::op_Implicit(source))
        return nullptr;
    // The first match wins, so an item that was added twice resolves to its first clone.
    for (int32_t index = 0; index < NullCheck(sources)->get_Count(); ++index)
    {
        if (!EngineObject::op_Equality(sources->get_Item(index), source))
            continue;
        ScriptableObject* const clone = NullCheck(clones)->get_Item(index);
        if (!EngineObject::op_Implicit(clone))
            return nullptr;
        // The strict cast raises on a wrong class, which the typed overload relies on for its
        // static_cast.
        return static_cast<ScriptableObject*>(EngineObject::StrictCastTo(clone, klass));
    }
    // Reached only when no entry of sources equals source; a pair whose clone is missing has
    // already returned null above, without a log entry.
    LogNodeGraphError("Node graph: " + QuotedName(source) + " was not cloned with the canvas; its reference is lost");
    return nullptr;
}

void CachedTexture::RegisterMembers()
{
    ManagedClassBuilder members(CachedTexture::s_Class);
    DEROZ_FIELDS(members, CachedTexture, path, texture, modifications);
}

void NodeGraphUtility::RegisterMembers()
{
    using U = NodeGraphUtility;
    ManagedClassBuilder members(U::s_Class);
    // The managed names are given as text, apart from the C++ names, so renaming a C++ field does
    // not rename the registered one.
    members.StaticField("resourceFolder", &U::s_ResourceFolder, TypeOf<System::String*>(), kPrivateStaticField);
    members.StaticField("textureCache", &U::s_TextureCache, TypeOf<decltype(U::s_TextureCache)>(), kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(members, U, kPublicStatic, ToResourcesPath, SetResourceFolder, LoadCachedTexture,
                          GetTintVariant, CacheTexture, FindCacheRecord, IsCached, GetCacheRecord, GetCachedVariant,
                          SameModifications);
}
} // namespace DerozGame
