#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// A quarter turn about +z (x to y, y to -x) and its inverse, exact.
inline void MakeQuarterTurnAboutZ(Matrix4x4f& localToWorld, Matrix4x4f& worldToLocal)
{
    localToWorld.SetIdentity();
    localToWorld.Get(0, 0) = 0.0f;
    localToWorld.Get(1, 0) = 1.0f;
    localToWorld.Get(0, 1) = -1.0f;
    localToWorld.Get(1, 1) = 0.0f;
    worldToLocal.SetIdentity();
    worldToLocal.Get(0, 0) = 0.0f;
    worldToLocal.Get(1, 0) = -1.0f;
    worldToLocal.Get(0, 1) = 1.0f;
    worldToLocal.Get(1, 1) = 0.0f;
}

// Writes the module, reads it into a fresh one and writes that again, in the
// native and the byte-swapped binary kinds: the bytes must not change.
template <class Module>
void ExpectModuleRoundTrip(Module& written)
{
    for (const uint32_t options : {uint32_t(kTransferOptionsNone), uint32_t(kTransferOptionSwapBytes)})
    {
        const std::vector<uint8_t> first = WriteBinary(written, options);
        Module read;
        if (options == kTransferOptionSwapBytes)
            ReadBinary<SwappedBinaryReadTransfer>(first, read, options);
        else
            ReadBinary<BinaryReadTransfer>(first, read, options);
        EXPECT_EQ(WriteBinary(read, options), first) << "options " << options;
    }
}

// "type name" of every field directly below the module's node.
template <class Module>
std::vector<std::string> ModuleFieldNames(Module& module, int* version = nullptr)
{
    TypeTree tree;
    BuildTypeTree(module, tree);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        if (node.GetNode().m_Level == 1)
            names.push_back(std::string(node.Type()) + " " + node.Name());
    }
    if (version != nullptr)
        *version = TypeTreeIterator(&tree, 0).GetNode().m_Version;
    return names;
}
