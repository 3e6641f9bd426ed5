// Halo glow sprites: the vertex colour fading to the rim of the sprite's disc, added.
Shader "Test/Halo Sprites" {
SubShader {
    Tags { "Queue"="Transparent" }
    Pass {
        ZWrite Off ZTest Always Cull Off Blend One One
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
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec2 offset = vs_TEXCOORD0 * 2.0 - 1.0;
    mediump float falloff = clamp(1.0 - dot(offset, offset), 0.0, 1.0);
    SV_Target0 = vs_COLOR0 * falloff;
}
#endif
"
            }
        }
        Program "fp" { SubProgram "gles3 " { } }
    }
}
Fallback Off
}
