#pragma once

#include <cstdint>

#include "Runtime/Core/Hash/Hash128.h"

class Camera;
class Texture2D;

// The process-wide view of one kind of GI debug texture of one renderer's
// system, drawn over that renderer after a camera rendered; it can step
// through the scene's renderers at an interval. It starts without a target,
// so it draws nothing until one is given.
class GIDebugView
{
public:
    static bool Exists();
    static GIDebugView& Get();
    // The init and clean-up entries: make and end the instance and its
    // camera hook.
    static void Create();
    static void Destroy();
    // Registers Create and Destroy with the engine's init/cleanup table.
    static void RegisterInitCleanup();

    // After a camera rendered.
    void Update();
    // Moves the target through the scene's renderers by `by` entries.
    void Step(int32_t by);

    void SetTarget(const int32_t rendererInstanceID, const Hash128& systemKey)
    {
        m_Target = rendererInstanceID;
        m_SystemKey = systemKey;
    }
    void SetTextureType(const int32_t type) { m_TextureType = type; }
    void SetFilterMode(const int32_t mode) { m_FilterMode = mode; }
    void SetStepping(const bool stepping) { m_Stepping = stepping; }
    void SetPaused(const bool paused) { m_Paused = paused; }
    void SetInterval(const float seconds) { m_Interval = seconds; }

    int32_t GetTarget() const { return m_Target; }
    const Hash128& GetSystemKey() const { return m_SystemKey; }
    int32_t GetTextureType() const { return m_TextureType; }
    int32_t GetIndex() const { return m_Index; }
    const Hash128& GetTextureKey() const { return m_TextureKey; }
    // The texture built for the key; null for none.
    Texture2D* GetTexture() const;

    ~GIDebugView();

private:
    GIDebugView() = default;
    void ReleaseTexture();

    int32_t m_Target = 0;
    int32_t m_TextureType = 3;
    Hash128 m_SystemKey;
    Hash128 m_TextureKey;
    int32_t m_Texture = 0;
    int32_t m_FilterMode = 0;
    bool m_Stepping = false;
    bool m_Paused = false;
    int32_t m_Index = 0;
    float m_Interval = 2.0f;
    double m_NextStepTime = 0.0;
};

// The camera's after-render hook: the view's update when it exists.
void UpdateGIDebugViewAfterCamera(Camera& camera);
