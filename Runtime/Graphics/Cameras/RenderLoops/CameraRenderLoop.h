#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/ImageFilters/CameraImageFilters.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraShadowCache.h"

class Camera;
class CullResults;
class RenderTexture;
class Shader;
struct ShaderPassContext;
struct VisibleNode;
namespace Deroz
{
class Material;
}

// Render queues: up to this one a render object is opaque.
constexpr int kQueueOpaqueLast = 2500;
constexpr int kQueueTransparentFirst = 2501;
constexpr int kQueueLast = 5000;
// Bits 0-14 of a subshader word: not chosen yet.
constexpr uint16_t kSubShaderUnset = 0x7FFF;
constexpr uint16_t kSubShaderOddNegativeScale = 0x8000;
constexpr int kCameraTextureSlotCount = 15;
constexpr int kCameraTextureSlotActive = 1;

// One visible renderer's material slot, as the render loops sort and draw it.
struct RenderObjectEntry
{
    Deroz::Material* material;
    int16_t queue;
    uint16_t subsetIndex;
    // Bits 0-14 the subshader index, bit 15 the node's odd negative scale.
    uint16_t subShaderWord;
    uint16_t materialSlot;
    // Static index in the low 16 bits, dynamic in the high 16 bits.
    uint32_t lightmapIndices;
    int32_t staticBatchIndex;
    // Larger for nearer objects.
    float sortDistance;
    // Distance in front of the camera.
    float viewDepth;
    const VisibleNode* node;
    Shader* shader;
    uint16_t sortIndex;
    uint32_t layeringKey;

    int GetSubShaderIndex() const { return subShaderWord & kSubShaderUnset; }
    bool IsMirrored() const { return (subShaderWord & kSubShaderOddNegativeScale) != 0; }
};

// A camera's render-loop record: what one frame of its rendering sorts and
// draws, kept with the camera so that the lists keep their storage between
// frames. The culling pointers are set only inside DoRenderLoop.
class CameraRenderLoop
{
public:
    explicit CameraRenderLoop(Camera& camera);
    ~CameraRenderLoop();
    CameraRenderLoop(const CameraRenderLoop&) = delete;
    CameraRenderLoop& operator=(const CameraRenderLoop&) = delete;

    // Copies the camera's matrix, rectangle and position, empties the lists
    // and the texture slots.
    void Prepare();
    // The opaque (after opaque geometry) or final image-filter chain, between
    // the camera events around it.
    void RenderImageFilters(RenderTexture* target, bool afterOpaque);

    // Slot 1 answers the device's active render texture and is never stored.
    void SetTexture(int slot, RenderTexture* texture);
    RenderTexture* GetTexture(int slot) const;
    // Returns every stored slot texture to the temporary pool.
    void ReleaseTemporaries();

    Camera& GetCamera() const { return m_Camera; }

    CullResults* cullResults = nullptr;
    Matrix4x4f worldToCamera;
    float viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f cameraPosition;
    bool sortAlongViewAxis = false;
    // [lower, upper) of the list being drawn.
    int32_t queueRange[2] = {0, kQueueTransparentFirst};
    int32_t renderingPath = 1;
    ShaderPassContext* passContext = nullptr;
    dynamic_array<RenderObjectEntry> opaqueObjects;
    dynamic_array<RenderObjectEntry> transparentObjects;
    CameraImageFilters imageFilters;
    // The lights' shadow maps for the rest of the camera's render.
    CameraShadowCache shadowCache;

private:
    Camera& m_Camera;
    RenderTexture* m_Textures[kCameraTextureSlotCount] = {};
};

// Turns the visible nodes into render objects split by queue (skipping
// shadows-only renderers and replacement slots without a match).
void BuildRenderObjects(CameraRenderLoop& loop, const CullResults& results, Shader* replacement,
                        int32_t replacementTag);

// One camera frame: render objects, the path's loop over the opaque list
// (deferred shading, light pre-pass or forward), the skybox, the
// after-opaque filter step, the forward loop over the transparent list and,
// for the deferred paths, its depth-texture contribution.
void DoRenderLoop(CameraRenderLoop& loop, int renderingPath, CullResults* results, Shader* replacement,
                  int32_t replacementTag, ShaderPassContext& context);

struct DeferredLoopOutput;
struct DepthPassReplacement;
// The opaque objects a deferred path left: forward (fog off for deferred
// shading), then into the path's depth textures.
void RenderDeferredLeftovers(int path, CameraRenderLoop& loop, const DeferredLoopOutput& deferred,
                             dynamic_array<RenderObjectEntry>& leftovers, const DepthPassReplacement& replacement);
// The objects' depth and depth-normals into a deferred path's textures;
// nothing without a depth texture (the forward paths).
void RenderObjectsIntoDepthTextures(CameraRenderLoop& loop, const DeferredLoopOutput& deferred,
                                    const dynamic_array<RenderObjectEntry>& objects,
                                    const DepthPassReplacement& replacement, bool skipDepth, bool leftoverSetup);

struct CameraCullOutput;
// The depth pass of a camera's depth texture: its visible nodes into the
// active target; nothing without a culling record.
void RenderCameraDepthPass(CameraCullOutput& results, ShaderPassContext& context);
// The depth-normals pass: the visible nodes with the shader's subshader of
// each one's "RenderType".
void RenderCameraDepthNormalsPass(CameraCullOutput& results, Shader* shader, ShaderPassContext& context);
// Returns the render loop's temporary textures and its shadow maps (nothing
// for a camera that has not rendered yet).
void ReleaseCameraRenderLoopTemporaries(Camera& camera);
void ReleaseCameraShadowMapTemporaries(Camera& camera);
// The camera's image filters and the targets their last preparation or run
// left (null for a camera that has not rendered yet).
bool CameraHasImageFilters(const Camera& camera);
RenderTexture* GetCameraImageFilterActiveTarget(const Camera& camera);
RenderTexture* GetCameraImageFilterFirstTemporary(const Camera& camera);

// The camera's render loop for its path over the culled scene; it calls
// Camera::ClearCamera and Camera::RenderSkybox.
void RunCameraRenderLoop(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
// Prepares the camera's image filters for a render (their temporaries), and
// the final image-filter step into the target texture.
void PrepareCameraImageFilters(Camera& camera, bool needsIntermediate, bool hdr, int antiAliasing);
void RenderCameraImageFilters(Camera& camera, RenderTexture* target);
