// The game's built-in shaders (the canvas editor's channel view, the glow's
// three and the screen overlay) baked from their sources and set up on the GL
// device of an in-process player (Mesa): each compiles and links, so each is
// supported.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// A clock that stands still, so nothing in the player sees time pass during the test.
double Clock()
{
    return 0.0;
}

// Passed to the player as a callback that picks the rendering API.
int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

TEST(GameShadersGLESTest, TheEditorsAndTheGlowsShadersCompileOnTheDevice)
{
    // The last argument, 0, keeps a value already set in the environment; otherwise Mesa is told
    // to render in software, so no GPU is needed.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::filesystem::path folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "game-shaders";
    std::filesystem::create_directories(folder / "Data");
    const std::string data = (folder / "Data").string();
    // The data has to exist before the player starts, because the player is started on that
    // folder.
    ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_game_shaders_gles_tests"));
    ASSERT_NE(StartInProcessGLPlayer(data, folder.string(), 8, &SelectOpenGLES3, &Clock), nullptr);

    const struct
    {
        const char* file;
        const char* name;
    } shaders[] = {
        {"NodeGraph-TextureChannels.shader", "Hidden/NodeGraph/TextureChannels"},
        {"Glow-Blur.shader", "Hidden/Glow Blur"},
        {"Glow-Composite.shader", "Hidden/Glow Composite"},
        {"Glow-Replace.shader", "Hidden/Glow Replace"},
        {"Screen-Overlay.shader", "Game/Screen Overlay"},
        {"UI-Default.shader", "UI/Default"},
    };
    for (const auto& source : shaders)
    {
        SCOPED_TRACE(source.file);
        // Made anew for each shader, so a message is reported against the shader that caused it.
        LogCapture log;
        Shader* const shader =
            MakeBakedShader(AppendPathName(DEROZ_BUILTIN_SHADER_FOLDER, source.file).c_str(), source.name);
        ASSERT_NE(shader, nullptr);
        // Parsing comes before the checks, which ask for the support state and the name found in
        // the source.
        shader->Parse();
        EXPECT_TRUE(shader->IsSupported());
        EXPECT_EQ(shader->GetParsedName(), source.name);
        // The first entry is read only when the check fails, and then the list has at least one.
        EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].text;
        DestroyObjectNow(shader);
    }

    // The player is stopped before its folder is deleted. The error_code overload below reports a
    // failed deletion without throwing, so leftover files don't fail the test.
    StopInProcessGLPlayer();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
} // namespace
