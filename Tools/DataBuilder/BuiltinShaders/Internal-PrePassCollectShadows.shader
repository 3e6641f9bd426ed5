// A directional light's shadow map collected into screen space: each pixel's
// depth from the camera depth texture, the view ray of the quad's corners (in
// the normal, z pointing away from the camera) and the cascade whose split
// range holds the view depth give the map's depth comparison (the map is a
// comparing depth texture); 1 lit, the light's shadow strength shadowed. Pass 0 takes one sample, pass 1 ("PCF_5x5") averages 5 x 5.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
    _ShadowMapTexture ("", any) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec3 vs_RAY;
out highp vec2 vs_UV;
void main()
{
    gl_Position = vec4(in_POSITION0.xy * 2.0 - 1.0, 0.0, 1.0);
    vs_RAY = in_NORMAL0;
    vs_UV = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
in highp vec3 vs_RAY;
in highp vec2 vs_UV;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_RAY * linear01;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    vec4 nearSplit = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear));
    vec4 farSplit = vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 weights = nearSplit * farSplit;
    vec3 coord = (_World2Shadow * world).xyz * weights.x + (_World2Shadow1 * world).xyz * weights.y +
                 (_World2Shadow2 * world).xyz * weights.z + (_World2Shadow3 * world).xyz * weights.w;
    float lit = texture(_ShadowMapTexture, coord);
    SV_Target0 = vec4(mix(_LightShadowData.x, 1.0, lit));
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_TEXCOORD0;
out vec3 vs_RAY;
out vec2 vs_UV;
void main()
{
    gl_Position = vec4(in_POSITION0.xy * 2.0 - 1.0, 0.0, 1.0);
    vs_RAY = in_NORMAL0;
    vs_UV = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
in vec2 vs_UV;
out vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_RAY * linear01;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    vec4 nearSplit = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear));
    vec4 farSplit = vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 weights = nearSplit * farSplit;
    vec3 coord = (_World2Shadow * world).xyz * weights.x + (_World2Shadow1 * world).xyz * weights.y +
                 (_World2Shadow2 * world).xyz * weights.z + (_World2Shadow3 * world).xyz * weights.w;
    float lit = texture(_ShadowMapTexture, coord);
    SV_Target0 = vec4(mix(_LightShadowData.x, 1.0, lit));
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Tags { "ShadowmapFilter"="PCF_5x5" }
        ZTest Always Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec3 vs_RAY;
out highp vec2 vs_UV;
void main()
{
    gl_Position = vec4(in_POSITION0.xy * 2.0 - 1.0, 0.0, 1.0);
    vs_RAY = in_NORMAL0;
    vs_UV = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
in highp vec3 vs_RAY;
in highp vec2 vs_UV;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_RAY * linear01;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    vec4 nearSplit = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear));
    vec4 farSplit = vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 weights = nearSplit * farSplit;
    vec3 coord = (_World2Shadow * world).xyz * weights.x + (_World2Shadow1 * world).xyz * weights.y +
                 (_World2Shadow2 * world).xyz * weights.z + (_World2Shadow3 * world).xyz * weights.w;
    vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
    {
        for (int x = -2; x <= 2; ++x)
        {
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(float(x), float(y)) * texel, coord.z));
        }
    }
    SV_Target0 = vec4(mix(_LightShadowData.x, 1.0, lit / 25.0));
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_TEXCOORD0;
out vec3 vs_RAY;
out vec2 vs_UV;
void main()
{
    gl_Position = vec4(in_POSITION0.xy * 2.0 - 1.0, 0.0, 1.0);
    vs_RAY = in_NORMAL0;
    vs_UV = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
in vec2 vs_UV;
out vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_RAY * linear01;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    vec4 nearSplit = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear));
    vec4 farSplit = vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 weights = nearSplit * farSplit;
    vec3 coord = (_World2Shadow * world).xyz * weights.x + (_World2Shadow1 * world).xyz * weights.y +
                 (_World2Shadow2 * world).xyz * weights.z + (_World2Shadow3 * world).xyz * weights.w;
    vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
    {
        for (int x = -2; x <= 2; ++x)
        {
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(float(x), float(y)) * texel, coord.z));
        }
    }
    SV_Target0 = vec4(mix(_LightShadowData.x, 1.0, lit / 25.0));
}
#endif
"
            }
        }
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
}
Fallback Off
}
