#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozGame
{
// Zoomed canvas regions. The GUI clips each group to its rect before the
// GUI matrix applies, so a zoomed-out group would be cut at its unzoomed
// size: a zoom region closes every open clip (remembering them), opens one
// group of the scaled size in screen space and scales the GUI matrix about a
// pivot; its end restores the matrix and reopens the clips. Regions nest and
// pair within one GUI pass. Main thread only.
class ScaledGuiRegions final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Rect = DerozEngine::Rect;
    using Vector2 = DerozEngine::Vector2;
    using RectList = System::Collections::Generic::List<Rect>;

    // The clip stack's rect when no clip is open.
    static constexpr Rect kUnclippedRect = Rect(-10000.0f, -10000.0f, 40000.0f, 40000.0f);

    static void EnsureBound();
    // Checks the clip stack's queries; without them the regions work in
    // fallback mode (one root group assumed), reported by two warnings.
    static void Bind();

    // The innermost clip rect, and the outermost one in screen coordinates.
    static Rect InnerClipRect();
    static Rect OuterClipRect();
    // The inverse lengths of the GUI matrix's first two columns.
    static Vector2 MatrixScale();

    // Opens a zoomed region over rect (set to the region in its own space):
    // the group grows by zoom about rect's position + zoomPivot and the GUI
    // matrix shrinks by it; answers the zoom position adjustment.
    // adjustLayout offsets the region's automatic layout by a horizontal and
    // a vertical group.
    static Vector2 BeginZoom(Rect& rect, Vector2 zoomPivot, float zoom, bool adjustLayout = false);
    // More ends than begins raise DerozException.
    static void EndZoom();
    // A layout area over the innermost clip (the screen outside every clip);
    // nothing in fallback mode.
    static void BeginLocalLayout();
    static void EndLocalLayout();
    // A region drawn at the identity matrix.
    static void BeginUnscaled();
    static void EndUnscaled();

    // Closes every open clip; the rects are kept, outermost first.
    static void SuspendClips();
    // The same for at most count clips.
    static void SuspendSomeClips(int32_t count);
    // Reopens the clips of the last suspension; none logs an error.
    static void ResumeClips();

    static Rect ScaleRect(Rect rect, Vector2 pivot, Vector2 scale);
    static Vector2 ScalePoint(Vector2 position, Vector2 pivot, Vector2 scale);

    // Through the clips of the last suspension (unchanged outside any).
    static Vector2 ToRootSpace(Vector2 position);
    static Rect ToRootSpace(Rect rect);
    static Vector2 FromRootSpace(Vector2 position);
    static Rect FromRootSpace(Rect rect);
    // By the outermost clip's position; unchanged outside every clip.
    static Vector2 ToScreenSpace(Vector2 position);
    static Rect ToScreenSpace(Rect rect);

    static RectList* get_SuspendedClips() { return suspendedClips; }
    static void set_SuspendedClips(RectList* value) { suspendedClips = value; }

    static inline bool fallbackMode = false;
    static inline bool bindingDone = false;
    static inline System::Collections::Generic::List<RectList*>* suspendedGroups = nullptr;
    static inline System::Collections::Generic::List<DerozEngine::Matrix4x4>* savedMatrices = nullptr;
    static inline System::Collections::Generic::List<bool>* layoutOffsets = nullptr;
    static inline RectList* suspendedClips = nullptr;

    // The editor's toolbar over the screen outside play, for fallback mode.
    static constexpr float kEditorToolbarHeight = 23.0f;

private:
    static void Suspend(int32_t limit);
    static void RestoreMatrix();
    [[noreturn]] static void RaiseUnbalanced();

    static Vector2 SuspendedOffset();
};
} // namespace DerozGame
