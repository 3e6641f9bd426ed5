// The game's full-screen overlay: _Color blended over the scene at
// _Color's alpha times _Amount, both faces, without depth test or writes.
Shader "Game/Screen Overlay" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _Amount ("Amount", Range(0,1)) = 0.5
}
SubShader {
    Tags { "Queue"="Overlay" "RenderType"="Transparent" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Amount;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(_Color.rgb, _Color.a * clamp(_Amount, 0.0, 1.0));
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Amount;
out vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(_Color.rgb, _Color.a * clamp(_Amount, 0.0, 1.0));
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
