// A GI texture shown as it is stored, at the texture coordinates placed by
// the static (_StaticUV1 set) or the real-time lightmap scale-offset: decoded
// from RGBM when _Decode_HDR.x is above 0 (x times alpha to the power y times
// the colour), then taken from gamma to linear when _ConvertToLinearSpace is
// set; opaque, without depth.
Shader "Hidden/GIDebug/TextureUV" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _StaticUV1 ("Static UV1", Float) = 0
    _Decode_HDR ("Decode HDR", Vector) = (-1,1,0,0)
    _ConvertToLinearSpace ("Convert to linear space", Float) = 0
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 deroz_LightmapST;
uniform highp vec4 deroz_DynamicLightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec4 scaleOffset = _StaticUV1 > 0.5 ? deroz_LightmapST : deroz_DynamicLightmapST;
    vs_TEXCOORD0 = in_TEXCOORD0 * scaleOffset.xy + scaleOffset.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec4 texel = texture(_MainTex, vs_TEXCOORD0);
    highp vec3 color = _Decode_HDR.x > 0.0 ? texel.rgb * (_Decode_HDR.x * pow(texel.a, _Decode_HDR.y)) : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        color = pow(max(color, vec3(0.0)), vec3(2.2));
    SV_Target0 = vec4(color, 1.0);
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
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec4 scaleOffset = _StaticUV1 > 0.5 ? deroz_LightmapST : deroz_DynamicLightmapST;
    vs_TEXCOORD0 = in_TEXCOORD0 * scaleOffset.xy + scaleOffset.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    vec4 texel = texture(_MainTex, vs_TEXCOORD0);
    vec3 color = _Decode_HDR.x > 0.0 ? texel.rgb * (_Decode_HDR.x * pow(texel.a, _Decode_HDR.y)) : texel.rgb;
    if (_ConvertToLinearSpace > 0.5)
        color = pow(max(color, vec3(0.0)), vec3(2.2));
    SV_Target0 = vec4(color, 1.0);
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
