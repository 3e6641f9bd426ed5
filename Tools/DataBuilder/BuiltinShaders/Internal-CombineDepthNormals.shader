// The deferred paths' depth and normals texture: the normal of the world
// normals buffer in the camera's space, z flipped to face the viewer, in xy
// by stereographic projection, and the linear depth over the far plane packed
// into zw; the background keeps the cleared (0.5, 0.5, 1, 1).
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
    Pass {
        ZTest Always Cull Off
        ZWrite Off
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
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).x;
    if (depth >= 1.0)
    {
        SV_Target0 = vec4(0.5, 0.5, 1.0, 1.0);
        return;
    }
    highp vec3 world = normalize(texture(_CameraNormalsTexture, vs_TEXCOORD0).xyz * 2.0 - 1.0);
    highp vec3 view = normalize(mat3(_WorldToCamera) * world) * vec3(1.0, 1.0, -1.0);
    highp vec2 normal = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp float depth01 = min(1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y), 0.999);
    highp vec2 encoded = fract(vec2(1.0, 255.0) * depth01);
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(normal, encoded);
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
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _WorldToCamera;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).x;
    if (depth >= 1.0)
    {
        SV_Target0 = vec4(0.5, 0.5, 1.0, 1.0);
        return;
    }
    vec3 world = normalize(texture(_CameraNormalsTexture, vs_TEXCOORD0).xyz * 2.0 - 1.0);
    vec3 view = normalize(mat3(_WorldToCamera) * world) * vec3(1.0, 1.0, -1.0);
    vec2 normal = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    float depth01 = min(1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y), 0.999);
    vec2 encoded = fract(vec2(1.0, 255.0) * depth01);
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(normal, encoded);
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
