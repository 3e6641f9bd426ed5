#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

// One sorting layer: a name and the ID renderers store. The flag is neither
// read nor written; it travels with the entry.
struct SortingLayerEntry
{
    EngineString name;
    uint32_t uniqueID = 1; // 0 only for the Default layer
    bool locked = false;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

// The project-settings manager (context slot 2) of tag names, the names of
// the 32 layers and the sorting layers. Game objects store a tag number and a
// layer index, renderers a sorting-layer ID; the managed API turns these into
// names and back here. Every read starts from the built-in entries. Main
// thread only.
class TagManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 78;
    static constexpr int kLayerCount = 32;
    // Tags read from data are numbered from here in stored order.
    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastUserTag = 30000;

    explicit TagManager(MemoryLabel label);

    // The built-in tags and layers and the Default sorting layer, nothing else.
    void Reset() override;
    bool ExtraQuery() const override { return true; }
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // A name or number already registered keeps its first entry (logged).
    void RegisterTag(uint32_t tag, const char* name);
    // A slot already named keeps its name (logged); a repeated name still
    // names the new slot, but the name keeps answering the first index.
    void RegisterLayer(int32_t layer, const char* name);

    // -1 when the name is not a tag.
    int32_t StringToTag(const char* name) const;
    // Empty when the number is not a tag.
    const EngineString& TagToString(uint32_t tag) const;
    // -1 when the name is not a layer's.
    int32_t NameToLayer(const char* name) const;
    // An index outside 0..31 logs "Layer index out of bounds" and answers empty.
    const EngineString& LayerToName(int32_t layer) const;

    // "Default" for 0; "<unknown layer>" for an ID not in the list.
    const char* GetSortingLayerNameFromUniqueID(uint32_t uniqueID) const;
    // 0 for an empty or unknown name.
    uint32_t GetSortingLayerUniqueIDFromName(const char* name) const;
    // The layer's position relative to the Default layer; 0 for 0 or an unknown ID.
    int32_t GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    // Puts a Default entry (ID 0) first when the list has none.
    void AddDefaultSortingLayer();
    // Inserts a sorting layer at the position (clamped to the list; the
    // Default layer's index moves with it) under a new unique ID, one above
    // the highest in use, and answers that ID. An empty name or one already
    // listed adds nothing (logged) and answers 0 or the listed layer's ID.
    uint32_t AddSortingLayer(const char* name, int position);

    int GetSortingLayerCount() const { return static_cast<int>(m_SortingLayers.size()); }
    const SortingLayerEntry& GetSortingLayer(const int index) const { return m_SortingLayers[index]; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    static void RegisterClassInfo();

private:
    // Byte-wise order of names.
    struct NameLess
    {
        bool operator()(const EngineString& a, const EngineString& b) const;
    };
    using TagNameMap = std::map<EngineString, uint32_t, NameLess,
                                STLLabelAllocator<std::pair<const EngineString, uint32_t>, MemoryLabel::Permanent>>;
    using TagNumberMap = std::map<uint32_t, EngineString, std::less<uint32_t>,
                                  STLLabelAllocator<std::pair<const uint32_t, EngineString>, MemoryLabel::Permanent>>;
    using LayerNameMap = std::map<EngineString, int32_t, NameLess,
                                  STLLabelAllocator<std::pair<const EngineString, int32_t>, MemoryLabel::Permanent>>;
    using SortingLayerList = std::vector<SortingLayerEntry, STLLabelAllocator<SortingLayerEntry, MemoryLabel::Manager>>;

    // The stored user tags and layers registered after the built-in ones.
    template <class StringList>
    void RegisterStoredTags(const StringList& tags);
    template <class StringList>
    void RegisterStoredLayers(const StringList& layers);
    void ReadVersion1Layers(TypeTreeReadTransfer& transfer);
    // The Default entry exists and the index points at it.
    void FinishSortingLayerRead();

    TagNameMap m_TagNames;
    TagNumberMap m_TagNumbers;
    LayerNameMap m_LayerNames;
    EngineString m_Layers[kLayerCount];
    SortingLayerList m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// The manager in context slot 2, or null before the managers are loaded.
TagManager* GetTagManager();
