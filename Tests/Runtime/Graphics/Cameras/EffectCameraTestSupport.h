#pragma once

#include <string>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

// The vertices halos and flares write: position, colour, one texture coordinate.
struct EffectTestVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};

// The real camera over the recording device with what camera effects draw
// through: the default pass context, the mesh vertex formats and materials.
class EffectCameraTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
    }
    void TearDown() override
    {
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Deroz::Material::kClassID, &Deroz::Material::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // A persistent shader parsed from ShaderLab text.
    static Shader* MakeTextShader(const std::string& text)
    {
        Shader* const shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        shader->SetIsPersistent(true);
        shader->SetScript(text.data(), text.size());
        return shader;
    }
};
