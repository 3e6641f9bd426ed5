/*
 * Links the packages of a list of snapshots into one assembly and opens a single engine handle on
 * it, which the snapshots then share. PackSubstances drives the steps: push each package, build
 * the final outputs in ShuffleOutputs, select, link, open the engine, and find each input's index
 * by its UID. While packages are pushed, OnLinkerUIDChanged records renamed UIDs in the snapshot
 * that gLinkingMaterial points to, so two calls must not overlap. A snapshot that fails alone is
 * marked unusable and left out; a failure of the common link marks all that remain.
 */
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// The snapshot whose UIDs the linker renames; valid during one PackSubstances.
ProceduralMaterialData* gLinkingMaterial = nullptr;

// The flag lasts beyond the message: later links pass the snapshot over, and RunComputation
// returns at once for it.
void Fail(ProceduralMaterialData& snapshot, const char* const message, const uint32_t code = 0)
{
    snapshot.flags |= ProceduralFlags::kUnusable;
    if (SubstanceSystem* const system = GetSubstanceSystem())
        system->ReportError(message, snapshot.instanceID, code);
}

// All snapshots are flagged, but the message is sent once, under the ID of the first one, since
// they share one cause.
void FailAll(SubstanceVector<ProceduralMaterialData*>& list, const char* const message)
{
    bool reported = false;
    for (ProceduralMaterialData* const snapshot : list)
    {
        snapshot->flags |= ProceduralFlags::kUnusable;
        if (!reported)
        {
            if (SubstanceSystem* const system = GetSubstanceSystem())
                system->ReportError(message, snapshot->instanceID, 0);
            reported = true;
        }
    }
}

// Owns the linker's context and handle, so each early return of the functions below releases them
// through the destructor.
struct Linker
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;

    bool Open()
    {
        // The steps stop at the first failure, and Close then releases whatever had been created.
        // The callback is set before any package is pushed, so no renaming is missed.
        return substanceLinkerContextInit(&context, ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerOptions) ==
                   0 &&
               substanceLinkerContextSetCallback(context, ProceduralKit::kCallbackUIDCollision, &OnLinkerUIDChanged) ==
                   0 &&
               substanceLinkerHandleInit(&handle, context) == 0;
    }
    void Close()
    {
        // The handle was made from the context and goes first. Resetting both pointers lets
        // PackSubstances close early, with the destructor finding nothing left to do.
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        handle = nullptr;
        context = nullptr;
    }
    ~Linker() { Close(); }
};

// Learns the package UIDs of a snapshot's inputs from a separate link of its
// package. False when the linker fails.
bool LearnInputIdentifiers(ProceduralMaterialData& snapshot)
{
    SubstancePackageData* const package = snapshot.packageData;
    Linker linker;
    const uint8_t* linked = nullptr;
    size_t size = 0;
    if (package == nullptr || !linker.Open() ||
        substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetAssembly(),
                                                size_t(package->GetAssemblySize())) != 0 ||
        substanceLinkerHandleLink(linker.handle, &linked, &size) != 0)
        return false;
    // The engine reads 8-byte aligned data.
    SubstanceVector<uint64_t> aligned((size + 7) / 8);
    // The word count above is rounded up: 13 bytes take 2 words, or 16 bytes, while the engine is
    // still given the true size of 13.
    std::memcpy(aligned.data(), linked, size);
    SubstanceHandle* engine = nullptr;
    SubstanceSystem* const system = GetSubstanceSystem();
    if (system != nullptr &&
        substanceHandleInit(&engine, system->GetEngineContext(), reinterpret_cast<uint8_t*>(aligned.data()), size) == 0)
    {
        for (SubstanceInput& input : snapshot.inputs)
        {
            // At this point internalIndex still counts the inputs of the package alone;
            // PackSubstances later replaces it with the index in the common assembly.
            SubstanceInputDesc desc{};
            if (substanceHandleGetInputDesc(engine, input.internalIndex, &desc) == 0)
                input.internalIdentifier = desc.uid;
        }
        // Released before the aligned buffer it reads from goes out of scope.
        substanceHandleRelease(engine);
    }
    return true;
}
} // namespace

void OnLinkerUIDChanged(const uint32_t kind, const uint32_t oldUID, const uint32_t newUID)
{
    ProceduralMaterialData* const snapshot = gLinkingMaterial;
    if (snapshot == nullptr)
        return;
    // Records are matched by package UID, which never changes here, and only the linked UID is
    // rewritten. If output 77 becomes 91, the package UID stays 77 and the linked UID is 91. The
    // loop runs to the end, because the same output may serve one record as colour and another as
    // alpha.
    if (kind == 0)
    {
        for (ProceduralOutputRecord& record : snapshot->outputs)
        {
            if (record.GetPackageUID() == oldUID)
                record.SetLinkedUID(newUID);
            if (record.GetAlphaPackageUID() == oldUID)
                record.SetAlphaLinkedUID(newUID);
        }
        return;
    }
    for (SubstanceInput& input : snapshot->inputs)
    {
        if (input.internalIdentifier == oldUID)
        {
            input.linkedIdentifier = newUID;
            return;
        }
    }
}

// Makes one shuffle output for each record, joining its colour and alpha sources in the channel
// order of the wanted format, and stores the new UID as the linked one. On an error it returns at
// once with the linker's code, leaving earlier records already changed.
uint32_t ShuffleOutputs(SubstanceLinkerHandle* const handle, SubstanceVector<ProceduralOutputRecord>& outputs,
                        SubstanceInputs& inputs)
{
    for (ProceduralOutputRecord& record : outputs)
    {
        const uint32_t u = record.GetLinkedUID();
        // Keeps the UID from before the shuffle for the selection step in PackSubstances, since
        // the linked UID is overwritten below.
        record.selectedUID = u;
        const bool argb = record.wantedFormat == ToInt(TextureFormat::ARGB32);
        // Maps the components red, green, blue and alpha to their place in the output. For ARGB32
        // alpha moves to slot 0 and red to slot 1; otherwise each component keeps its own place.
        const int slot[4] = {argb ? 1 : 0, argb ? 2 : 1, argb ? 3 : 2, argb ? 0 : 3};
        SubstanceShuffleEntry entries[4] = {};
        uint32_t flag = 0;
        const auto set = [&](const int component, const uint32_t uid, const uint32_t channel, const float a,
                             const float b) {
            entries[slot[component]] = SubstanceShuffleEntry{uid, channel, a, b};
        };
        // Mode 3 takes the first three components from channel 1 and the last from channel 0; mode
        // 4 keeps the channel order but gives channel 1 the reversed pair 1, 0. Both read the
        // colour output alone and ignore the alpha source.
        if (record.usageMode == 3)
        {
            set(0, u, 1, 1, 0);
            set(1, u, 1, 1, 0);
            set(2, u, 1, 1, 0);
            set(3, u, 0, 0, 1);
            flag = 1;
        }
        else if (record.usageMode == 4)
        {
            set(0, u, 0, 0, 1);
            set(1, u, 1, 1, 0);
            set(2, u, 2, 0, 1);
            set(3, u, 3, 0, 1);
            flag = 1;
        }
        else
        {
            // Inversion concerns alpha alone: it gets the pair 1, 0 while the colours get 0, 1.
            // Without inversion all pairs are 0, 0 and the flag stays 0.
            const bool inverted = record.alphaSourceIsInverted;
            const float a = 0.0f;
            const float b = inverted ? 1.0f : 0.0f;
            set(0, u, 0, a, b);
            set(1, u, 1, a, b);
            set(2, u, 2, a, b);
            // Alpha falls back to the colour output itself when no source is set or its linked UID
            // is 0. A grayscale source is read from channel 0, any other from channel 3.
            const uint32_t alphaUID =
                record.alphaSource != 0 && record.GetAlphaLinkedUID() != 0 ? record.GetAlphaLinkedUID() : u;
            set(3, alphaUID, record.alphaSourceIsGrayscale ? 0 : 3, inverted ? 1.0f : 0.0f, 0.0f);
            flag = inverted ? 1 : 0;
        }
        uint32_t made = 0;
        if (const uint32_t code = substanceLinkerHandleCreateOutputCompShuffle(
                handle, &made, KitFormatOfWantedFormat(record.wantedFormat), uint32_t(record.mipmaps), 2, entries,
                flag))
            return code;
        record.SetLinkedUID(made);
        // The new output now depends on the alpha source too. If record 10 takes its alpha from
        // 20, an input that alters 20 gets 10 added, and ApplyInputs then marks 10 as affected
        // when that input changes.
        if (record.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.Contains(record.GetAlphaPackageUID()))
                    input.alteredTexturesUID.Insert(record.GetPackageUID());
    }
    return 0;
}

void PackSubstances(SubstanceVector<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    SubstanceSystem* const system = GetSubstanceSystem();
    Linker linker;
    if (!linker.Open())
    {
        FailAll(list, "Failed to initialize substance linker");
        return;
    }
    SubstanceVector<ProceduralMaterialData*> linked;
    for (ProceduralMaterialData* const snapshot : list)
    {
        // Snapshots that are already unusable or set to BakeAndDiscard are passed over without a
        // message; only a missing package is reported as a failure.
        if (snapshot->IsUnusable() || snapshot->GetBehavior() == LoadingBehavior::BakeAndDiscard ||
            snapshot->packageData == nullptr)
        {
            if (snapshot->packageData == nullptr && !snapshot->IsUnusable() &&
                snapshot->GetBehavior() != LoadingBehavior::BakeAndDiscard)
                Fail(*snapshot, "Failed to initialize substance linker");
            continue;
        }
        gLinkingMaterial = snapshot;
        // The linked UIDs start out equal to the package UIDs and must be set before the push,
        // because the callback overwrites the ones that get renamed.
        for (ProceduralOutputRecord& record : snapshot->outputs)
            record.SetLinkedUID(record.GetPackageUID());
        // The first input stands for all of them: an identifier of 0 there means that the package
        // UIDs have not been learned yet.
        if (!snapshot->inputs.empty() && snapshot->inputs[0].internalIdentifier == 0 &&
            !LearnInputIdentifiers(*snapshot))
        {
            Fail(*snapshot, "Failed to initialize substance linker");
            continue;
        }
        for (SubstanceInput& input : snapshot->inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralOutputRecord& record : snapshot->outputs)
            record.SetAlphaLinkedUID(record.GetAlphaPackageUID());
        SubstancePackageData& package = *snapshot->packageData;
        // A package is pushed once for its different prototypes, and again when a prototype
        // returns, so that each material gets its own copy. For prototypes A, B, A of one package,
        // the first and third snapshots push and the second does not.
        if (!package.pushed || package.pushedPrototypes.count(snapshot->prototypeName) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker.handle, package.GetAssembly(),
                                                        size_t(package.GetAssemblySize())) != 0)
            {
                Fail(*snapshot, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                continue;
            }
            package.pushed = true;
        }
        package.pushedPrototypes.insert(snapshot->prototypeName);
        if (const uint32_t code = ShuffleOutputs(linker.handle, snapshot->outputs, snapshot->inputs))
        {
            Fail(*snapshot, FormatString("Failed to pack substance (ShuffleOutputs, %d)", int(code)).c_str(), code);
            continue;
        }
        // These inputs become constants of the assembly. They are addressed by linked UID, so this
        // has to come after the push that may have renamed them.
        if ((snapshot->flags & ProceduralFlags::kFixedOutputSizeAndSeed) != 0)
        {
            for (const SubstanceInput& input : snapshot->inputs)
            {
                if (!EngineStringEquals(input.name, "$outputsize") && !EngineStringEquals(input.name, "$randomseed"))
                    continue;
                int32_t values[4];
                for (int i = 0; i < 4; ++i)
                    values[i] = int32_t(input.value.scalar[i]);
                if (substanceLinkerHandleSetConstant(linker.handle, input.linkedIdentifier, values) != 0)
                    break;
            }
        }
        linked.push_back(snapshot);
    }
    // From here on the callback finds no snapshot and returns without renaming anything.
    gLinkingMaterial = nullptr;

    // The pushed state lives in the package, which outlasts this link. Every path out from here on
    // clears it; otherwise the next link would take the package as already pushed.
    const auto clearPushed = [&]
    {
        for (ProceduralMaterialData* const snapshot : list)
        {
            if (snapshot->packageData != nullptr)
            {
                snapshot->packageData->pushed = false;
                snapshot->packageData->pushedPrototypes.clear();
            }
        }
    };
    if (!linked.empty() && substanceLinkerHandleSelectOutputs(linker.handle, 2, 0) != 0)
    {
        FailAll(linked, "Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        clearPushed();
        return;
    }
    // Runs backwards so that an erase moves only entries already visited: removing index 1 of 3
    // shifts index 2, which has been handled.
    for (size_t i = linked.size(); i-- > 0;)
    {
        ProceduralMaterialData& snapshot = *linked[i];
        for (const ProceduralOutputRecord& record : snapshot.outputs)
        {
            if (const uint32_t code = Substance_Linker_Select_Select(linker.handle, 1, record.selectedUID))
            {
                Fail(snapshot,
                     FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", int(code)).c_str(),
                     code);
                linked.erase(linked.begin() + ptrdiff_t(i));
                // The snapshot has left the list, so its other outputs must not be selected, nor
                // may it be erased a second time.
                break;
            }
        }
    }
    if (linked.empty())
    {
        clearPushed();
        return;
    }
    SubstanceLinkedData* const record = SubstanceLinkedData::Create();
    if (record == nullptr)
    {
        FailAll(linked, "Could not allocate memory for Substance data (PackSubstances)");
        clearPushed();
        return;
    }
    // This reference belongs to the function itself and keeps the record alive until the Release
    // at the end or on a failure path.
    record->Retain();
    ProceduralMaterialData& first = *linked.front();
    // A linked assembly is kept in the package only when it holds this one snapshot, since a
    // shared one would contain other materials' graphs as well.
    const bool single = linked.size() == 1 && (first.flags & ProceduralFlags::kStoredAssembly) != 0;
    // Stored bytes save the final link. The pushes and shuffles above were still needed, because
    // they set the linked UIDs that the snapshot uses later.
    if (single && first.packageData->HasLinkedBinary(first.prototypeName))
    {
        record->assembly =
            const_cast<uint8_t*>(first.packageData->GetLinkedBinary(first.prototypeName, &record->assemblySize));
        record->ownedByPackage = true;
    }
    else
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (substanceLinkerHandleLink(linker.handle, &bytes, &size) != 0)
        {
            FailAll(linked, "Failed to pack substances (substanceLinkerHandleLink)");
            SubstanceLinkedData::Release(record);
            clearPushed();
            return;
        }
        bool copied = true;
        // The package keeps its own copy, and the record then points at that copy instead of the
        // linker's bytes. If storing fails, the record gets a private copy below and the link
        // still succeeds.
        if (single && first.packageData->StoreLinkedBinary(first.prototypeName, bytes, size))
        {
            record->assembly =
                const_cast<uint8_t*>(first.packageData->GetLinkedBinary(first.prototypeName, &record->assemblySize));
            record->ownedByPackage = true;
        }
        else
        {
            if (single)
                WarningString(FormatString("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()));
            copied = SubstanceLinkedData::CopyLinkedBinary(record, bytes, size, linked);
        }
        if (!copied)
        {
            clearPushed();
            return;
        }
    }
    clearPushed();
    // The linked bytes now live in the package or the record, so the linker can go before the
    // engine is opened.
    linker.Close();

    SubstanceHandle* engine = nullptr;
    if (system == nullptr ||
        substanceHandleInit(&engine, system->GetEngineContext(), record->assembly, record->assemblySize) != 0)
    {
        FailAll(linked, "Failed to pack substances (substanceHandleInit)");
        SubstanceLinkedData::Release(record);
        return;
    }
    // Stored in the record at once, so that the last Release also gives up the handle.
    record->engineHandle = engine;
    for (ProceduralMaterialData* const snapshot : linked)
    {
        bool usable = true;
        for (SubstanceInput& input : snapshot->inputs)
        {
            // The largest 32-bit value marks an input as not found. The search asks for index 0,
            // 1, 2 and so on until the engine refuses one.
            input.internalIndex = uint32_t(-1);
            for (uint32_t index = 0;; ++index)
            {
                SubstanceInputDesc desc{};
                if (substanceHandleGetInputDesc(engine, index, &desc) != 0)
                    break;
                if (desc.uid == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            }
            // A fixed input may be absent from the engine, because it was linked as a constant and
            // ApplyInputs pushes no value for it. Any other missing input makes the snapshot
            // unusable.
            if (input.internalIndex == uint32_t(-1) && !snapshot->IsFixedInput(input))
                usable = false;
        }
        if (!usable)
        {
            Fail(*snapshot, "Failed to pack substances (SubstanceInputDesc)");
            continue;
        }
        // Each snapshot that passes adds one user, noted in its flags, and one reference, taken by
        // SetLinkedData. The two counts are kept apart.
        record->users.fetch_add(1);
        snapshot->flags |= ProceduralFlags::kHoldsLinkedDataUser;
        snapshot->SetLinkedData(record);
    }
    // Gives back the function's own reference. With three usable snapshots the count goes from 4
    // to 3; with none it goes from 1 to 0, and the record is freed together with its handle.
    SubstanceLinkedData::Release(record);
}
