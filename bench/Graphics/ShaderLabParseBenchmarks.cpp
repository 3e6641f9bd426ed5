#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderLabScanner.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
// One subshader of a lit shader as the importer writes them: states, tags,
// a block of fixed-function settings and two programs with several variants
// of parameter statements and code.
const char* const kShaderLabBenchSubShader = R"(
  SubShader { Tags { "Queue"="Geometry" "RenderType"="Opaque" } LOD 200
    Pass { Name "FORWARD" Tags { "LightMode"="ForwardBase" }
      ZWrite On ZTest LEqual Cull Back Blend SrcAlpha OneMinusSrcAlpha, One Zero ColorMask RGBA
      Stencil { Ref [_StencilRef] Comp Always Pass Replace }
      GpuProgramID 41234
      Program "vp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" }
          "#version 300 es
           uniform highp mat4 deroz_ObjectToWorld; in highp vec4 in_POSITION0; void main() { gl_Position = in_POSITION0; }"
          Matrix 0 [deroz_ObjectToWorld] Vector 4 [_MainTex_ST] Vector 5 [_Color] Float 6 [_Glossiness] }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" }
          "#version 300 es
           uniform highp mat4 deroz_ObjectToWorld; in highp vec4 in_POSITION0; void main() { gl_Position = in_POSITION0; }"
          Matrix 0 [deroz_ObjectToWorld] Vector 4 [_MainTex_ST] Vector 5 [_Color] Float 6 [_Glossiness] }
      }
      Program "fp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" }
          "#version 300 es
           precision mediump float; uniform sampler2D _MainTex; out vec4 color; void main() { color = vec4(1.0); }"
          Vector 0 [_Color] SetTexture 0 [_MainTex] 2D 0 }
      }
    }
    Pass { Name "SHADOWCASTER" Tags { "LightMode"="ShadowCaster" } Offset 1, 1 ZWrite On
      Program "vp" { SubProgram "gles3 " { GpuProgramIndex 12 } }
      Program "fp" { SubProgram "gles3 " { GpuProgramIndex 13 } }
    }
  }
)";

// About 1 MB of shader text: properties, then subshaders until the size is reached.
const std::string& ShaderLabBenchText()
{
    static const std::string text = []
    {
        std::string built = "Shader \"Bench/Lit\" {\n Properties {\n"
                            "  _Color (\"Color\", Color) = (1,1,1,1)\n"
                            "  _MainTex (\"Albedo\", 2D) = \"white\" {}\n"
                            "  [Gamma] _Glossiness (\"Smoothness\", Range(0.0, 1.0)) = 0.5\n"
                            "  _StencilRef (\"Ref\", Float) = 1\n }\n";
        while (built.size() < (1u << 20))
            built += kShaderLabBenchSubShader;
        built += " Fallback \"Diffuse\"\n}\n";
        return built;
    }();
    return text;
}

class ShaderLabBenchRegistries
{
public:
    ShaderLabBenchRegistries()
    {
        FastPropertyName::InitializeNameTable();
        ShaderTagRegistry::Initialize();
        ShaderKeywordRegistry::Initialize();
    }
};

void EnsureShaderLabBenchRegistries()
{
    static ShaderLabBenchRegistries registries;
}

// The whole parse: scanning, the grammar, the parser objects and their records.
void BM_ShaderLabParse(benchmark::State& state)
{
    EnsureShaderLabBenchRegistries();
    const std::string& text = ShaderLabBenchText();
    for (auto _ : state)
    {
        ShaderMessageList messages;
        ShaderLab::ParserShader* const shader =
            ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, messages);
        if (shader == nullptr)
            state.SkipWithError("the benchmark text did not parse");
        benchmark::DoNotOptimize(shader);
        ShaderLab::DeleteParserShader(shader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ShaderLabParse)->Unit(benchmark::kMillisecond);

// The peer: the same text through the scanner alone (token texts copied
// into the string allocator and released), the floor of any parse.
void BM_ShaderLabScanOnly(benchmark::State& state)
{
    EnsureShaderLabBenchRegistries();
    const std::string& text = ShaderLabBenchText();
    for (auto _ : state)
    {
        StackAllocator strings(32768, MemoryLabel::Shader, "ALLOC_TEMP_STRINGS");
        ShaderMessageList messages;
        ShaderLab::Scanner scanner;
        scanner.Begin(text.data(), text.size(), &strings, &messages);
        int tokens = 0;
        ShaderLab::TokenValue value;
        while (scanner.Next(value) != ShaderLab::kTokenEnd)
        {
            scanner.ReleaseText(value.text);
            ++tokens;
        }
        scanner.End();
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ShaderLabScanOnly)->Unit(benchmark::kMillisecond);

// The floor of any parse that builds the parser objects: the scan plus the
// allocations those objects are made of, with nothing decided. One
// sub-program record per SubProgram (with its reserved parameter lists, 8, 4
// and 4 entries) holding its code (the long strings), one pass state per Pass
// and one kept copy of
// every other text. All of it lives until the end, as the parse's objects do.
void BM_ShaderLabScanAndRecordFloor(benchmark::State& state)
{
    EnsureShaderLabBenchRegistries();
    const std::string& text = ShaderLabBenchText();
    for (auto _ : state)
    {
        StackAllocator strings(32768, MemoryLabel::Shader, "ALLOC_TEMP_STRINGS");
        ShaderMessageList messages;
        ShaderLab::Scanner scanner;
        std::vector<GpuProgramRecord*> records;
        std::vector<ShaderLab::ParserPass*> passes;
        std::vector<EngineString> texts;
        const ShaderLab::ParserShaderState defaults;
        scanner.Begin(text.data(), text.size(), &strings, &messages);
        ShaderLab::TokenValue value;
        for (int token = scanner.Next(value); token != ShaderLab::kTokenEnd; token = scanner.Next(value))
        {
            if (token == ShaderLab::kTokenSubProgram)
                records.push_back(NewWithLabel<GpuProgramRecord>(MemoryLabel::Shader));
            else if (token == ShaderLab::kTokenPass)
                passes.push_back(NewWithLabel<ShaderLab::ParserPass>(MemoryLabel::Shader, defaults));
            else if (token == ShaderLab::kTokenString && !records.empty() && value.length > 64)
                records.back()->code.assign(reinterpret_cast<const uint8_t*>(value.text),
                                            reinterpret_cast<const uint8_t*>(value.text) + value.length);
            else if (value.text != nullptr)
                texts.emplace_back(value.text, value.length);
            scanner.ReleaseText(value.text);
        }
        scanner.End();
        benchmark::DoNotOptimize(texts.data());
        for (GpuProgramRecord* const record : records)
            DeleteWithLabel(record, MemoryLabel::Shader);
        for (ShaderLab::ParserPass* const pass : passes)
            DeleteWithLabel(pass, MemoryLabel::Shader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ShaderLabScanAndRecordFloor)->Unit(benchmark::kMillisecond);
} // namespace
