#pragma once

#include <cstring>
#include <string>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"
#include "Tests/Support/LogCapture.h"

// Engine classes, the shader registries, the property-name table and a test
// device; shader assets made from text. The shader system's shared state is
// cleaned up afterwards.
class ShaderAssetTest : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        FastPropertyName::InitializeNameTable();
    }
    void TearDown() override
    {
        SettingsManagerTest::TearDown();
        CleanupShaders();
        FastPropertyName::CleanupNameTable();
    }

    Shader* NewShaderAsset(const std::string& text, const bool persistent = true)
    {
        Shader* const shader = Create<Shader>();
        if (persistent)
            shader->SetIsPersistent(true);
        shader->SetScript(text.data(), text.size());
        return shader;
    }

    ShaderDeviceScope scope;
    LogCapture console;
};
