// Reads arbitrary bytes as a stored canvas, canvas group or canvas renderer
// through the plain, swapped and converting reads, then applies what a load
// does with the fields and checks what it promises.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Canvas/CanvasTransfer.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Tests/Fuzz/Serialize/FuzzReadKinds.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

// The corrupted-stream report of the cached reader; its text is not needed here.
TempString FormatTempString(const char*, ...)
{
    return TempString();
}

namespace
{
struct ObjectPointer
{
    int32_t m_InstanceID = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

struct GameObjectPointer : ObjectPointer
{
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
};

struct CameraPointer : ObjectPointer
{
    static const char* GetTypeString() { return "PPtr<Camera>"; }
};

// The component and behaviour bases as stored: the game object, then the
// enabled byte aligned to four.
struct StoredBehaviourBase
{
    GameObjectPointer gameObject;
    uint8_t enabled = 1;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};

struct StoredCanvas
{
    StoredBehaviourBase base;
    int32_t renderMode = 0;
    CameraPointer camera;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    bool receivesEvents = true;
    bool overrideSorting = false;
    bool overridePixelPerfect = false;
    float sortingBucketNormalizedSize = 0.0f;
    int32_t sortingLayerID = 0;
    int16_t sortingOrder = 0;
    int8_t targetDisplay = 0;

    static const char* GetTypeString() { return "Canvas"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        base.Transfer(transfer);
        UI::CanvasSerializedData<CameraPointer> data{
            renderMode,     camera,          planeDistance,        pixelPerfect,
            receivesEvents, overrideSorting, overridePixelPerfect, sortingBucketNormalizedSize,
            sortingLayerID, sortingOrder,    targetDisplay};
        UI::TransferCanvasData(transfer, data);
    }

    // The batches' overlap grid over canvases of a few sizes.
    void Exercise() const
    {
        const float sides[][2] = {{1024.0f, 768.0f}, {0.0f, 0.0f}, {-5.0f, 3.0e38f}, {1.0e9f, 2.0f}};
        for (const auto& side : sides)
        {
            if (UI::SortingBucketPixels(sortingBucketNormalizedSize, side[0], side[1]) < 1)
                __builtin_trap();
        }
    }
};

struct StoredCanvasGroup
{
    StoredBehaviourBase base;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static const char* GetTypeString() { return "CanvasGroup"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        base.Transfer(transfer);
        UI::CanvasGroupSerializedData data{alpha, interactable, blocksRaycasts, ignoreParentGroups};
        UI::TransferCanvasGroupData(transfer, data);
    }

    // The load's consistency step: never outside 0..1 (a NaN is left for the
    // batches to skip).
    void Exercise()
    {
        alpha = UI::ClampCanvasGroupAlpha(alpha);
        if (alpha < 0.0f || alpha > 1.0f)
            __builtin_trap();
    }
};

// A canvas renderer stores its component base only.
struct StoredCanvasRenderer
{
    GameObjectPointer gameObject;
    static const char* GetTypeString() { return "CanvasRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
    }
    void Exercise() const {}
};

template <class Stored>
void ReadAndExercise(const uint8_t selector, const std::vector<uint8_t>& bytes, const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    Stored stored;
    ReadStoredKind(stored, selector % 3, (selector & 4) != 0, cacher, bytes.size());
    stored.Exercise();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = input[0];
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    switch ((selector >> 3) % 3)
    {
    case 0:
        ReadAndExercise<StoredCanvas>(selector, bytes, blockSize);
        break;
    case 1:
        ReadAndExercise<StoredCanvasGroup>(selector, bytes, blockSize);
        break;
    default:
        ReadAndExercise<StoredCanvasRenderer>(selector, bytes, blockSize);
        break;
    }
    return 0;
}
