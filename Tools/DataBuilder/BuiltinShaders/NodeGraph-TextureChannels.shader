// A texture shown by chosen channels: each output channel takes the source
// channel its selector names (1 red, 2 green, 3 blue, 4 alpha; 0 none: black,
// or opaque for alpha), times the vertex colour, blended over the target.
Shader "Hidden/NodeGraph/TextureChannels" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _RedChannel ("Red from", Float) = 1
    _GreenChannel ("Green from", Float) = 2
    _BlueChannel ("Blue from", Float) = 3
    _AlphaChannel ("Alpha from", Float) = 4
}
SubShader {
    Pass {
        ZTest Always Cull Off
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform float _RedChannel;
uniform float _GreenChannel;
uniform float _BlueChannel;
uniform float _AlphaChannel;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float Pick(vec4 texel, float selector, float none)
{
    float index = floor(selector + 0.5);
    if (index == 1.0)
        return texel.r;
    if (index == 2.0)
        return texel.g;
    if (index == 3.0)
        return texel.b;
    if (index == 4.0)
        return texel.a;
    return none;
}
void main()
{
    vec4 texel = texture(_MainTex, vs_TEXCOORD0);
    vec4 shown = vec4(Pick(texel, _RedChannel, 0.0), Pick(texel, _GreenChannel, 0.0),
                      Pick(texel, _BlueChannel, 0.0), Pick(texel, _AlphaChannel, 1.0));
    SV_Target0 = shown * vs_COLOR0;
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 vs_COLOR0;
out vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _RedChannel;
uniform float _GreenChannel;
uniform float _BlueChannel;
uniform float _AlphaChannel;
in vec4 vs_COLOR0;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
float Pick(vec4 texel, float selector, float none)
{
    float index = floor(selector + 0.5);
    if (index == 1.0)
        return texel.r;
    if (index == 2.0)
        return texel.g;
    if (index == 3.0)
        return texel.b;
    if (index == 4.0)
        return texel.a;
    return none;
}
void main()
{
    vec4 texel = texture(_MainTex, vs_TEXCOORD0);
    vec4 shown = vec4(Pick(texel, _RedChannel, 0.0), Pick(texel, _GreenChannel, 0.0),
                      Pick(texel, _BlueChannel, 0.0), Pick(texel, _AlphaChannel, 1.0));
    SV_Target0 = shown * vs_COLOR0;
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
}
Fallback Off
}
