/*
 * Replays finished canvas batches on a GL device, so that tests can read the picture back.
 * DrawBatches builds the programs, clears the target, sets the blending once and then walks the
 * batches and their sub-batches in list order, which decides what lies on top. All draws share the
 * vertex and index buffers in the batch data, and a sub-batch supplies only its index range and
 * texture. The batch jobs must have finished before the call.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Backends/GLES/GfxDeviceGLESTestSupport.h"

// Draws a canvas's batches on the GL device of Base (a GfxDeviceGLESTestBase)
// as an overlay canvas draws them: one program per material, one device draw
// per sub-batch with its texture, alpha blended over black.
template <class Base>
class CanvasBatchDrawingGLES : public Base
{
protected:
    // The batches of textMaterial use textProgramText, every other batch
    // imageProgramText; without a text program every batch uses the image's.
    // A sub-batch without texture binds none.
    void DrawBatches(const UI::CanvasBatchData& data, const int size, const char* imageProgramText,
                     const char* textProgramText = nullptr, const int32_t textMaterial = 0)
    {
        GpuProgram* const imageProgram = this->MakeProgram(imageProgramText);
        // Read straight after MakeProgram, the last index of outputs belongs to the program just
        // made. Without a text program nothing is added in between, so textOutput equals
        // imageOutput.
        const size_t imageOutput = this->outputs.size() - 1;
        GpuProgram* const textProgram = textProgramText != nullptr ? this->MakeProgram(textProgramText) : imageProgram;
        const size_t textOutput = this->outputs.size() - 1;
        ASSERT_TRUE(imageProgram != nullptr && textProgram != nullptr);

        GfxDeviceGLES& device = *this->device;
        device.BeginFrame();
        device.SetViewport(RectInt(0, 0, size, size));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        device.Clear(kGfxClearAll, black, 1.0f, 0);
        this->SetDrawStates();
        // Colour is mixed by source alpha: an alpha of 160 / 255 takes about 63 percent of the
        // source and 37 percent of what is below. The alpha factors zero and one keep the target's
        // alpha at the cleared 1.
        GfxBlendState blend;
        blend.srcBlend = kBlendSrcAlpha;
        blend.dstBlend = kBlendOneMinusSrcAlpha;
        blend.srcBlendAlpha = kBlendZero;
        blend.dstBlendAlpha = kBlendOne;
        device.SetBlendState(device.CreateBlendState(blend));

        const FastPropertyName mainTex("_MainTex");
        const VertexStreamSource stream{data.vertexBuffer, uint32_t(UI::kCanvasVertexStride)};
        for (int32_t b = 0; b < data.GetBatchCount(); ++b)
        {
            const UI::CanvasBatch& batch = data.batches[size_t(b)];
            const bool text = textProgramText != nullptr && batch.material == textMaterial;
            GpuProgram* programsByStage[kShaderTypeCount] = {};
            const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
            const uint8_t* parameterBuffers[kShaderTypeCount] = {};
            // Only the vertex slot is filled, because one program text holds both stages. The
            // layout must come from the same output as the program.
            programsByStage[kShaderVertex] = text ? textProgram : imageProgram;
            layouts[kShaderVertex] = this->outputs[text ? textOutput : imageOutput]->paramLayout;
            for (int32_t s = 0; s < batch.subBatchCount; ++s)
            {
                const UI::CanvasSubBatch& subBatch = data.subBatches[size_t(batch.firstSubBatch + s)];
                const ShaderPropertySheet& sheet = *subBatch.properties;
                const int offset = sheet.FindTextureOffset(mainTex);
                ASSERT_GE(offset, 0);
                const int32_t texture = int32_t(sheet.GetTextureSlot(offset)->texEnv.textureID);
                const int32_t textured[] = {-1, 1, 0, -1, texture, -1};
                const int32_t untextured[] = {-1, 0, -1};
                // The device gets a pointer into a local array, so the parameters are set again
                // for each sub-batch, directly before its draw. Texture ID 0 means no texture.
                parameterBuffers[kShaderVertex] =
                    reinterpret_cast<const uint8_t*>(texture != 0 ? textured : untextured);
                device.SetShadersThreadable(programsByStage, layouts, parameterBuffers);
                device.DrawBuffers(data.indexBuffer, &stream, 1, &subBatch.range, 1, data.vertexDeclaration,
                                   this->BindingsOf(text ? textOutput : imageOutput));
            }
        }
        device.EndFrame();
    }
};
