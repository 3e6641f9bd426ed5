#pragma once

#include <cstdint>

class Renderer;
struct ColorRGBAf;

// The real-time global illumination module's interface, reached through
// GetIEnlighten; null when the build or the scene has no real-time GI.
class IEnlighten
{
public:
    // The renderer's emission colour changed (an animated material value).
    virtual bool UpdateEmissionColor(Renderer& renderer, const ColorRGBAf& color) = 0;
    virtual bool MarkRendererMaterialsDirty(int32_t rendererInstanceID) = 0;
    virtual void SceneLoaded(int32_t sceneHandle) = 0;
    virtual void UpdateSceneData(const char* dataFolder) = 0;
    virtual void MarkAllMaterialsDirty() = 0;

protected:
    // The module owns its instance; callers never delete it.
    ~IEnlighten() = default;
};
