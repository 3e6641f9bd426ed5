// The glow's composite: the blurred glow (_MainTex) weighted by its alpha,
// added over the camera's image (_SourceTex).
Shader "Hidden/Glow Composite" {
Properties {
    _MainTex ("Glow", 2D) = "black" {}
    _SourceTex ("Image", 2D) = "black" {}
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
uniform lowp sampler2D _SourceTex;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 glow = texture(_MainTex, vs_TEXCOORD0);
    vec4 image = texture(_SourceTex, vs_TEXCOORD0);
    SV_Target0 = vec4(min(image.rgb + glow.rgb * glow.a, vec3(1.0)), image.a);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _SourceTex;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    vec4 glow = texture(_MainTex, vs_TEXCOORD0);
    vec4 image = texture(_SourceTex, vs_TEXCOORD0);
    SV_Target0 = vec4(min(image.rgb + glow.rgb * glow.a, vec3(1.0)), image.a);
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
