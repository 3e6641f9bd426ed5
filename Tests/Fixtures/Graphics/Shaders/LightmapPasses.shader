// A vertex-lit lightmapped surface: the plain lightmap pass draws orange, the
// RGBM lightmap pass teal, so a picture shows which of the two the loop chose.
Shader "Test/Lightmap Passes" {
SubShader {
    Pass {
        Tags { "LightMode"="VertexLM" }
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
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(0.9, 0.45, 0.1, 1.0);
}
#endif
"
            }
        }
        Program "fp" { SubProgram "gles3 " { } }
    }
    Pass {
        Tags { "LightMode"="VertexLMRGBM" }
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
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(0.1, 0.6, 0.55, 1.0);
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
