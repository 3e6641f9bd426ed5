#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class RenderTexture;
class ShadowMapJobHeader;
struct ShaderPassContext;

// What the sort of a cascade's casters orders: bit 63 two-sided shadows,
// 62-32 the material's sort identifier, 31-16 the caster's sort group, 13-0
// the depth of its centre (0 .. 16383).
struct ShadowDrawItem
{
    uint64_t key;
    int32_t casterIndex;
    int64_t drawEntryIndex;
};

uint64_t MakeShadowDrawKey(bool twoSided, uint32_t materialSortID, uint32_t sortGroup, float depth);

// Sorts the items by key on jobs (no jobs under 64 items); wait on the fence
// before reading them.
void SortShadowDrawItems(ShadowDrawItem* items, uint32_t count, JobFence& outFence);

// Takes a "Shadowmap" render texture for the job, waits for its preparation
// and has the device draw it; null (the texture back in the pool) when the
// map cannot be created. The context's keywords and properties go with the
// job and come back.
RenderTexture* SubmitShadowMapJob(ShadowMapJobHeader& job, ShaderPassContext& context);

// The device command: the light's values, the clear and the casters of each
// cube face, cascade tile or the spot view.
void RenderShadowMapJob(ShadowMapJobHeader& job);

// The tile viewport of cascade k: a one-texel border around a single
// cascade, whole tiles in an atlas. (x, y, width, height).
void GetShadowCascadeViewport(const ShadowMapJobHeader& job, int cascade, int outRect[4]);
