// An image filter: one minus the source colour, opaque.
Shader "Test/Invert" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 source = texture(_MainTex, vs_TEXCOORD0);
    SV_Target0 = vec4(1.0 - source.rgb, 1.0);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } }
    }
}
Fallback Off
}
