/*
 * Computes the texture outputs of one material snapshot and posts the results to the main thread.
 * ComputeSnapshot runs RunComputation, which answers from cache files when it can and otherwise
 * works on the engine handle in two rounds: pass 0 pushes input values and the outputs to compute,
 * pass 1 pushes hints and clears the input flags. Within each round ApplyInputs comes before
 * SelectOutputs, because it gathers the affected outputs that SelectOutputs turns into a list.
 * What the run produced is taken from m_CurrentOutputs.
 */
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// Null when the material has no linked data yet; RunComputation tests linkedData before anything
// is pushed to the handle.
SubstanceHandle* EngineHandle(const ProceduralMaterialData& data)
{
    return data.linkedData != nullptr ? data.linkedData->engineHandle : nullptr;
}

void Report(const ProceduralMaterialData& data, const char* const message, const uint32_t code)
{
    if (SubstanceSystem* const system = GetSubstanceSystem())
        system->ReportError(message, data.instanceID, code);
}
} // namespace

// Takes over the snapshot: it is either deleted here or handed to the main thread inside the
// ApplySnapshot command, so the caller must not use it afterwards.
void SubstanceSystem::ComputeSnapshot(ProceduralMaterialData* const snapshot)
{
    SubstanceCommand done;
    if (m_Started.load() <= 0)
    {
        done.type = SubstanceCommandType::NothingComputed;
        // The ID is copied into the command before the snapshot is deleted below. The queue lock
        // is not held here, hence true in the post, while the posts made under LockMainQueue pass
        // false.
        done.small.ids.materialID = snapshot->instanceID;
        PostToMain(done, true);
        DeleteWithLabel(snapshot, MemoryLabel::Substance);
        return;
    }
    m_CurrentSnapshot = snapshot;
    // Outputs left from an earlier run are freed one by one, because clearing the map does not
    // release their pixels.
    for (auto& entry : m_CurrentOutputs)
        FreeSubstanceOutput(entry.second);
    m_CurrentOutputs.clear();

    SubstanceSet<uint32_t> loaded;
    const bool produced = snapshot->RunComputation(loaded);

    // One hold of the lock: the main thread sees the snapshot and its results together.
    LockMainQueue();
    SubstanceCommand back;
    back.type = SubstanceCommandType::ApplySnapshot;
    back.small.pointer = snapshot;
    PostToMain(back, false);
    // Read while the queue is still locked; after the unlock the main thread may take the snapshot
    // at any time.
    const int32_t materialID = snapshot->instanceID;
    if (produced && !m_CurrentOutputs.empty())
    {
        for (const auto& entry : m_CurrentOutputs)
        {
            SubstanceCommand finished;
            finished.type = SubstanceCommandType::OutputFinished;
            finished.small.ids.materialID = materialID;
            finished.small.ids.word = uint32_t(entry.first);
            // The pixels travel with the command, so this branch does not free them and the clear
            // below only drops the entries.
            finished.large.output = entry.second;
            PostToMain(finished, false);
        }
    }
    else
    {
        // Nothing to upload (also for an answer of true without outputs): the
        // request ends here, so the pending count drops.
        for (auto& entry : m_CurrentOutputs)
            FreeSubstanceOutput(entry.second);
        done.type = SubstanceCommandType::NothingComputed;
        done.small.ids.materialID = materialID;
        PostToMain(done, false);
    }
    m_CurrentOutputs.clear();
    UnlockMainQueue();
    m_CurrentSnapshot = nullptr;
}

bool ProceduralMaterialData::RunComputation(SubstanceSet<uint32_t>& loaded)
{
    // True without outputs makes ComputeSnapshot end the request as NothingComputed.
    if (IsUnusable())
        return true;
    // With the outputs read from cache the engine is not started. Dirty marks are cleared as
    // served, but kChanged stays set, since the engine has not received these values; pass 0 of a
    // later run still pushes them.
    if (loaded.empty() && LoadCachedOutputs(loaded))
    {
        for (SubstanceInput& input : inputs)
            input.flags &= ~SubstanceInputFlags::kDirty;
        flags &= ~ProceduralFlags::kRegenerateAll;
        return true;
    }
    SubstanceSystem* const system = GetSubstanceSystem();
    if (system == nullptr || linkedData == nullptr)
        return false;
    system->SetBudgetOwner(linkedData);
    bool changed = false;
    // The flag is read before it is cleared, so one request for a full regeneration counts for one
    // run.
    const bool full = (flags & ProceduralFlags::kRegenerateAll) != 0;
    flags &= ~ProceduralFlags::kRegenerateAll;
    SubstanceSet<uint32_t> affected;
    ApplyInputs(changed, 0, affected);
    // A readable material, like a full regeneration, treats all its outputs as affected, whichever
    // inputs changed.
    const bool force = full || IsReadable();
    if (force)
        for (const ProceduralOutputRecord& record : outputs)
            affected.insert(record.GetPackageUID());
    SelectOutputs(changed, 0, affected, loaded);
    ApplyInputs(changed, 1, affected);
    SelectOutputs(changed, 1, affected, loaded);
    SubstanceHandle* const handle = EngineHandle(*this);
    // After the second SelectOutputs, changed can be true only if at least one output was listed,
    // because an empty list resets it. A changed input that touches no texture therefore does not
    // start the engine, unless the run is forced.
    if (IsReadable() || force || changed)
    {
        if (const uint32_t code = substanceHandleStart(handle, 0))
            Report(*this, "Failed to start substance computation", code);
        substanceHandleFlush(handle);
        StoreCachedOutputs(system->GetCurrentOutputs(), loaded);
        return true;
    }
    // Input values and hints may have been pushed even though nothing is computed, so the handle
    // is flushed on this path too.
    substanceHandleFlush(handle);
    return false;
}

// Pass 0 pushes values and collects the package UIDs of the textures they alter. Pass 1 pushes
// hints and clears the flags, which must stay set until then because both passes read them.
void ProceduralMaterialData::ApplyInputs(bool& changed, const int pass, SubstanceSet<uint32_t>& affected)
{
    SubstanceHandle* const handle = EngineHandle(*this);
    size_t imageIndex = 0;
    for (SubstanceInput& input : inputs)
    {
        // Image inputs are numbered in input order, and the count moves on before any input is
        // skipped. With inputs float, image, float, image, the second image uses imageInputs[1]
        // even if the first one is passed over.
        const size_t image = imageIndex;
        if (input.internalType == ProceduralKit::kInputImage)
            ++imageIndex;
        // Fixed inputs were built into the assembly as constants by PackSubstances, so no value is
        // pushed for them. A dirty one still goes on, to mark its textures as affected and to have
        // its flag cleared.
        const bool fixed = IsFixedInput(input);
        const bool dirty = (input.flags & SubstanceInputFlags::kDirty) != 0;
        if (dirty)
            changed = true;
        else if (fixed)
            continue;
        if (pass == 0)
        {
            // An image input gets past this test even when unchanged, so its descriptor is pushed
            // in every computed run and its textures count as affected.
            if (!dirty && (input.flags & SubstanceInputFlags::kChanged) == 0 &&
                input.internalType != ProceduralKit::kInputImage)
                continue;
            if (!fixed)
            {
                uint32_t code = 0;
                if (IsFloatInputType(input.internalType))
                    code = substanceHandlePushSetInput(handle, ProceduralKit::kPushInputValue, input.internalIndex,
                                                       input.internalType, input.value.scalar);
                else if (IsIntegerInputType(input.internalType))
                {
                    // Values are kept as floats and the cast drops the fraction, so 2.9 is pushed
                    // as 2. All four are converted, whatever the type's component count.
                    int32_t values[4];
                    for (int i = 0; i < 4; ++i)
                        values[i] = int32_t(input.value.scalar[i]);
                    code = substanceHandlePushSetInput(handle, ProceduralKit::kPushInputValue, input.internalIndex,
                                                       input.internalType, values);
                }
                else if (input.internalType == ProceduralKit::kInputImage)
                {
                    if (image < imageInputs.size())
                        code = substanceHandlePushSetInput(handle, ProceduralKit::kPushInputValue, input.internalIndex,
                                                           input.internalType, imageInputs[image].descriptor);
                    else
                        Report(*this, "Failed to apply substance input image", 0);
                }
                else
                    Report(*this, "Unsupported substance input type", 0);
                if (code != 0)
                    Report(*this, "Failed to apply substance input", 0);
            }
            for (const uint32_t uid : input.alteredTexturesUID)
                affected.insert(uid);
        }
        else
        {
            if ((input.flags & (SubstanceInputFlags::kChanged | SubstanceInputFlags::kHintRequested)) != 0)
            {
                // kNeverHint holds back only the push; the change is still recorded and the flag
                // still cleared.
                if ((input.flags & SubstanceInputFlags::kNeverHint) == 0)
                {
                    if (const uint32_t code = substanceHandlePushSetInput(
                            handle, ProceduralKit::kPushInputHint, input.internalIndex, input.internalType, nullptr))
                        Report(*this, "Failed to apply substance input as hint", code);
                }
                changed = true;
                input.flags &= ~SubstanceInputFlags::kChanged;
            }
            if (dirty)
            {
                changed = true;
                input.flags &= ~SubstanceInputFlags::kDirty;
            }
        }
    }
}

// Lists the outputs that have a texture, are affected and did not come from the cache, and pushes
// them by linked UID. Both passes build their list from the same affected set, so the outputs
// computed in pass 0 are hinted in pass 1.
void ProceduralMaterialData::SelectOutputs(bool& changed, const int pass, SubstanceSet<uint32_t>& affected,
                                           const SubstanceSet<uint32_t>& loaded)
{
    SubstanceSystem* const system = GetSubstanceSystem();
    if (pass == 0)
    {
        for (const ProceduralOutputRecord& record : outputs)
        {
            // A texture that has never been filled is computed even if no input changed.
            if (record.texture != 0 && !record.hasContent)
            {
                affected.insert(record.GetPackageUID());
                changed = true;
            }
        }
    }
    // Rebuilt in each pass as a map from linked UID to record, because the engine knows an output
    // only by its linked UID.
    SubstanceMap<uint32_t, ProceduralOutputRecord>& directory = system->GetOutputDirectory();
    directory.clear();
    SubstanceVector<uint32_t> list;
    for (const ProceduralOutputRecord& record : outputs)
    {
        if (record.texture == 0 || affected.count(record.GetPackageUID()) == 0 ||
            loaded.count(record.GetPackageUID()) != 0)
            continue;
        directory[record.GetLinkedUID()] = record;
        list.push_back(record.GetLinkedUID());
    }
    if (list.empty())
    {
        // Clearing the set here in pass 0 leaves pass 1 with an empty list too, so changed ends up
        // false for the whole run.
        affected.clear();
        changed = false;
        return;
    }
    const uint32_t flags = pass == 0 ? ProceduralKit::kPushOutputsCompute : ProceduralKit::kPushOutputsHint;
    if (const uint32_t code =
            substanceHandlePushOutputs(EngineHandle(*this), flags, list.data(), uint32_t(list.size())))
        Report(*this, "Failed to apply substance texture outputs", code);
}
