// A mesh drawn at its lightmap UVs instead of its positions: the static set
// (UV1, _StaticUV1 set) or the real-time one (UV2), each placed by its
// lightmap scale-offset, in the colour _Color blended by its alpha, without
// depth.
Shader "Hidden/GIDebug/UV1sAsPositions" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _StaticUV1 ("Static UV1", Float) = 1
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 deroz_LightmapST;
uniform highp vec4 deroz_DynamicLightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
in highp vec2 in_TEXCOORD2;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * deroz_LightmapST.xy + deroz_LightmapST.zw
                                     : in_TEXCOORD2 * deroz_DynamicLightmapST.xy + deroz_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = _Color;
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 deroz_LightmapST;
uniform vec4 deroz_DynamicLightmapST;
uniform float _StaticUV1;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD1;
in vec2 in_TEXCOORD2;
void main()
{
    vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * deroz_LightmapST.xy + deroz_LightmapST.zw
                                     : in_TEXCOORD2 * deroz_DynamicLightmapST.xy + deroz_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 SV_Target0;
void main()
{
    SV_Target0 = _Color;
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
