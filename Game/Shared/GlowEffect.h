#pragma once

#include "Managed/Engine/LayerMask.h"
#include "Managed/Engine/MonoBehaviour.h"

namespace DerozEngine
{
class Camera;
class GameObject;
class Material;
class RenderTexture;
class Shader;
} // namespace DerozEngine

namespace game::gameplay
{
// The main camera's full-screen glow, enabled above quality level 0.
class GlowEffect final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: the glow renders every layer.
    void Construct() { glowLayers.m_Mask = -1; }

    DerozEngine::Shader* blurShader;
    DerozEngine::Shader* compositeShader;
    DerozEngine::Shader* glowReplacementShader;
    DerozEngine::Material* compositeMaterial;
    DerozEngine::Material* blurMaterial;
    DerozEngine::Camera* glowCamera;
    DerozEngine::GameObject* glowCameraObject;
    DerozEngine::RenderTexture* glowTexture;
    DerozEngine::LayerMask glowLayers;
    DerozEngine::Camera* sourceCamera;
    bool keywordSwitchB;
};
} // namespace game::gameplay
