/*
 * Holds the tag, layer and sorting-layer tables and answers lookups between names and numbers.
 * Tags live in two maps, one per direction, while layers use a name map and a fixed array of
 * slots; registering offers an entry to both sides, and the first one wins. Reading goes through
 * Reset, then the stored tags and layers, then the sorting layers, whose Default index is found
 * again at the end. Writing collects the user tags and the layer slots back into lists.
 */
#include "Runtime/Objects/Names/TagManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kTagManagerVersion = 2;
// The tag and layer lists are flagged like script fields in the layout.
constexpr uint32_t kTagListMetaFlags = 0x800;
constexpr int kFirstUserLayer = 8;

using TagManagerStringList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::TempAlloc>>;

template <class TransferFunction>
constexpr bool kIsTagManagerRead = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                   std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                                   std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// Whether the field just transferred was in the data: always for the binary
// reads, which carry every field.
template <class TransferFunction>
bool TagManagerFieldWasRead(const TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        return transfer.DidReadLastField();
    else
        return true;
}

// The lookups return references, so the answer for a miss needs an object that outlives the call.
const EngineString& EmptyTagManagerName()
{
    static const EngineString empty;
    return empty;
}

void LogTagManagerMessage(const EngineString& message, const int32_t instanceID)
{
    LogMessageString(message, kLogModeMessage, __LINE__, instanceID);
}
} // namespace

bool TagManager::NameLess::operator()(const EngineString& a, const EngineString& b) const
{
    // The views carry the lengths, so a name that is a prefix of another sorts first: "Play"
    // before "Player".
    return std::string_view(a.c_str(), a.size()) < std::string_view(b.c_str(), b.size());
}

TagManager::TagManager(const MemoryLabel label) : GlobalGameManager(label), m_DefaultSortingLayerIndex(0)
{
}

void TagManager::Reset()
{
    GlobalGameManager::Reset();
    // The tables are emptied before the built-in entries go in; a leftover name or number would
    // win over them, because registering keeps the first entry.
    m_TagNames.clear();
    m_TagNumbers.clear();
    m_LayerNames.clear();
    for (EngineString& name : m_Layers)
        name.clear();
    m_SortingLayers.clear();

    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerIndex = 0;

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

void TagManager::RegisterTag(const uint32_t tag, const char* name)
{
    const EngineString key(name);
    // The two maps are filled independently. If the data names user tag 20000 "Player", the name
    // keeps answering 6 while TagToString(20000) gives "Player", and one message is logged.
    if (!m_TagNames.emplace(key, tag).second && !key.empty())
        LogTagManagerMessage(FormatString("Default GameObject Tag: %s already registered", name), GetInstanceID());
    if (!m_TagNumbers.emplace(tag, key).second)
        LogTagManagerMessage(FormatString("Default GameObject Tag for name: %s already registered", name),
                             GetInstanceID());
}

void TagManager::RegisterLayer(const int32_t layer, const char* name)
{
    const EngineString key(name);
    // Unnamed slots share the one empty key, so a repeat of it is expected and stays out of the
    // log.
    if (!m_LayerNames.emplace(key, layer).second && !key.empty())
        LogTagManagerMessage(FormatString("Default GameObject BitMask: %s already registered", name), GetInstanceID());
    if (layer < 0 || layer >= kLayerCount)
        return;
    if (!m_Layers[layer].empty())
    {
        LogTagManagerMessage(FormatString("Default GameObject BitMask for name: %s already registered", name),
                             GetInstanceID());
        return;
    }
    m_Layers[layer] = key;
}

int32_t TagManager::StringToTag(const char* name) const
{
    const auto found = m_TagNames.find(EngineString(name));
    return found != m_TagNames.end() ? static_cast<int32_t>(found->second) : -1;
}

const EngineString& TagManager::TagToString(const uint32_t tag) const
{
    const auto found = m_TagNumbers.find(tag);
    return found != m_TagNumbers.end() ? found->second : EmptyTagManagerName();
}

int32_t TagManager::NameToLayer(const char* name) const
{
    const auto found = m_LayerNames.find(EngineString(name));
    return found != m_LayerNames.end() ? found->second : -1;
}

const EngineString& TagManager::LayerToName(const int32_t layer) const
{
    if (layer < 0 || layer >= kLayerCount)
    {
        ErrorStringObject("Layer index out of bounds", GetInstanceID());
        return EmptyTagManagerName();
    }
    return m_Layers[layer];
}

const char* TagManager::GetSortingLayerNameFromUniqueID(const uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return "Default";
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return entry.name.c_str();
    }
    return "<unknown layer>";
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const char* name) const
{
    const std::string_view wanted(name != nullptr ? name : "");
    if (wanted.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (std::string_view(entry.name.c_str(), entry.name.size()) == wanted)
            return entry.uniqueID;
    }
    return 0;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(const uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t index = 0; index < m_SortingLayers.size(); ++index)
    {
        // With Background, Default and Front in the list and the Default index at 1, the values
        // are -1, 0 and 1: layers before Default are negative.
        if (m_SortingLayers[index].uniqueID == uniqueID)
            return static_cast<int32_t>(index) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(const uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return true;
    }
    return false;
}

void TagManager::AddDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerIndex = 0;
}

uint32_t TagManager::AddSortingLayer(const char* name, const int position)
{
    const std::string_view wanted(name != nullptr ? name : "");
    if (wanted.empty())
    {
        ErrorStringObject("A sorting layer needs a name", GetInstanceID());
        return 0;
    }
    // The duplicate search also gathers the highest ID, which is used when no duplicate ends the
    // loop early. IDs 0, 3 and 7 give the new layer 8; gaps are not filled.
    uint32_t highest = 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (std::string_view(entry.name.c_str(), entry.name.size()) == wanted)
        {
            LogTagManagerMessage(FormatString("Sorting layer: %s already registered", name), GetInstanceID());
            return entry.uniqueID;
        }
        highest = std::max(highest, entry.uniqueID);
    }
    const int count = GetSortingLayerCount();
    // With three layers, position -5 becomes 0 and 99 becomes 3, which appends.
    const int at = std::clamp(position, 0, count);
    SortingLayerEntry layer;
    layer.name = name;
    layer.uniqueID = highest + 1;
    m_SortingLayers.insert(m_SortingLayers.begin() + at, layer);
    // Inserting at or before the Default entry pushes it one place on. With Default at 1,
    // inserting at 1 moves it to 2, while inserting at 2 leaves it at 1.
    if (at <= m_DefaultSortingLayerIndex)
        ++m_DefaultSortingLayerIndex;
    return layer.uniqueID;
}

void TagManager::FinishSortingLayerRead()
{
    // The data may hold Default somewhere other than at the index 0 set by Reset, or not at all,
    // so the entry is first ensured and then located.
    AddDefaultSortingLayer();
    for (size_t index = 0; index < m_SortingLayers.size(); ++index)
    {
        if (m_SortingLayers[index].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(index);
            return;
        }
    }
}

// Empty names are skipped without using a number.
template <class StringList>
void TagManager::RegisterStoredTags(const StringList& tags)
{
    // The names Enemy, empty, Boss give Enemy 20000 and Boss 20001. A name that is already
    // registered still uses up a number.
    uint32_t next = kFirstUserTag;
    for (const EngineString& name : tags)
    {
        if (!name.empty())
            RegisterTag(next++, name.c_str());
    }
}

// The built-in slots 0 to 7 keep their names whatever the data holds.
template <class StringList>
void TagManager::RegisterStoredLayers(const StringList& layers)
{
    // A list of 10 names fills slots 8 and 9 and leaves the later ones unnamed; a list of 40 stops
    // after slot 31.
    const size_t count = std::min(layers.size(), static_cast<size_t>(kLayerCount));
    for (size_t layer = kFirstUserLayer; layer < count; ++layer)
        RegisterLayer(static_cast<int32_t>(layer), layers[layer].c_str());
}

// Version 1 stored one string field per layer.
void TagManager::ReadVersion1Layers(TypeTreeReadTransfer& transfer)
{
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        char name[32];
        std::snprintf(name, sizeof(name), layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", layer);
        // A local copy takes the stored text, so the built-in slots are read over without being
        // changed.
        EngineString value = m_Layers[layer];
        transfer.Transfer(value, name);
        if (layer >= kFirstUserLayer && transfer.DidReadLastField())
            RegisterLayer(layer, value.c_str());
    }
}

// Stored: the user tags (numbers 20000 to 30000, in number order), all 32
// layer names, the sorting layers. A read starts from Reset and registers
// what the data adds.
template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        return;
    }
    else if constexpr (kIsTagManagerRead<TransferFunction>)
    {
        // Reset has to come before registering: the built-in names then take their numbers first,
        // and names from an earlier read are gone.
        Reset();
        TagManagerStringList tags;
        transfer.Transfer(tags, "tags", kTagListMetaFlags);
        if (TagManagerFieldWasRead(transfer))
            RegisterStoredTags(tags);

        bool version1 = false;
        // The stored version is asked for in the type-tree read alone; the binary reads take the
        // current layout.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            version1 = transfer.IsStoredVersion(1);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            if (version1)
                ReadVersion1Layers(transfer);
        }
        if (!version1)
        {
            TagManagerStringList layers;
            transfer.Transfer(layers, "layers", kTagListMetaFlags);
            if (TagManagerFieldWasRead(transfer))
                RegisterStoredLayers(layers);
        }

        // The field order matches the write branch below: tags, layers, sorting layers. A change
        // on one side needs the same change on the other.
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        FinishSortingLayerRead();
    }
    else
    {
        TagManagerStringList tags;
        // The map is ordered by number, so lower_bound jumps past the built-in tags. The numbers
        // themselves are not stored: 20000 and 20001 come back unchanged because a read counts up
        // from 20000 in the same order.
        for (auto found = m_TagNumbers.lower_bound(kFirstUserTag);
             found != m_TagNumbers.end() && found->first <= kLastUserTag; ++found)
            tags.push_back(found->second);
        // The built-in slots are written too, so a name's position in the list stays its layer
        // index, as RegisterStoredLayers expects.
        TagManagerStringList layers(m_Layers, m_Layers + kLayerCount);
        transfer.Transfer(tags, "tags", kTagListMetaFlags);
        transfer.Transfer(layers, "layers", kTagListMetaFlags);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

IMPLEMENT_OBJECT_TRANSFERS(TagManager, "TagManager", kTagManagerVersion)

void TagManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "TagManager", sizeof(TagManager),
                          &ProduceObject<TagManager>, false);
}

TagManager* GetTagManager()
{
    // The cast is unchecked, so this slot has to hold a TagManager; a null pointer stays null.
    return static_cast<TagManager*>(GetManagerPointerFromContext(kTagManager));
}
