#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

// A skeleton over vectors the builder owns: parents and identifiers per node. It stays
// where it was made (its offset pointers are relative to itself).
struct SkeletonBuilder
{
    SkeletonBuilder(const std::vector<int32_t>& parents, std::vector<uint32_t> ids = {})
        : nodes(parents.size()), nodeIds(std::move(ids))
    {
        for (size_t i = 0; i < parents.size(); ++i)
        {
            nodes[i] = {parents[i], -1};
        }
        if (nodeIds.empty())
        {
            for (size_t i = 0; i < parents.size(); ++i)
            {
                nodeIds.push_back(static_cast<uint32_t>(100 + i));
            }
        }
        skeleton.m_Node.m_Size = static_cast<uint32_t>(nodes.size());
        skeleton.m_Node.m_Data.Set(nodes.empty() ? nullptr : nodes.data());
        skeleton.m_ID.Set(nodeIds.empty() ? nullptr : nodeIds.data());
    }

    SkeletonBuilder(const SkeletonBuilder&) = delete;
    SkeletonBuilder& operator=(const SkeletonBuilder&) = delete;

    std::vector<zivizad::SkeletonNode> nodes;
    std::vector<uint32_t> nodeIds;
    zivizad::Skeleton skeleton;
};
