#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tag manager's stored fields as a file holds them (version 2), for
// tests that write one and read it into the real manager.
struct StoredSortingLayer
{
    std::string name;
    uint32_t uniqueID;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
};

struct StoredTagManager
{
    std::vector<std::string> tags;
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<StoredSortingLayer> sortingLayers;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 0x800);
        transfer.Transfer(layers, "layers", 0x800);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};
