// The deferred paths' reflections: pass 0 draws one probe (or the default
// reflection) over the pixels it reaches from the G-buffer (specular colour
// and smoothness in target 1, normal in target 2): the probe's cube seen
// along the reflected view ray, box projected when its position's w is 1,
// times the specular colour, its alpha fading over the blend distance outside
// the probe's box. Pass 1 adds the reflections buffer into the light buffer:
// as exp2(-reflection) for the multiplying LDR blend, as itself under
// DEROZ_HDR_ON.
Shader "Hidden/Internal-DeferredReflections" {
Properties {
    _SrcBlend ("", Float) = 1
    _DstBlend ("", Float) = 0
}
SubShader {
    Pass {
        ZWrite Off
        Blend [_SrcBlend] [_DstBlend]
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
uniform highp vec3 _WorldSpaceCameraPos;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraGBufferTexture1;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform mediump samplerCube deroz_SpecCube0;
uniform mediump vec4 deroz_SpecCube0_HDR;
uniform highp vec4 deroz_SpecCube0_BoxMin;
uniform highp vec4 deroz_SpecCube0_BoxMax;
uniform highp vec4 deroz_SpecCube0_ProbePosition;
uniform highp vec4 deroz_SpecCube1_ProbePosition;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    mediump vec4 specular = texture(_CameraGBufferTexture1, uv);
    highp vec3 direction = reflect(normalize(world - _WorldSpaceCameraPos), normal);
    if (deroz_SpecCube0_ProbePosition.w > 0.0)
    {
        highp vec3 toMax = (deroz_SpecCube0_BoxMax.xyz - world) / direction;
        highp vec3 toMin = (deroz_SpecCube0_BoxMin.xyz - world) / direction;
        highp vec3 far = mix(toMin, toMax, vec3(greaterThan(direction, vec3(0.0))));
        direction = world + direction * min(min(far.x, far.y), far.z) - deroz_SpecCube0_ProbePosition.xyz;
    }
    mediump vec4 sampled = textureLod(deroz_SpecCube0, direction, (1.0 - specular.a) * 6.0);
    mediump vec3 reflected = deroz_SpecCube0_HDR.x * pow(max(sampled.a, 0.0001), deroz_SpecCube0_HDR.y) * sampled.rgb;
    highp vec3 outside = max(max(deroz_SpecCube0_BoxMin.xyz - world, world - deroz_SpecCube0_BoxMax.xyz), 0.0);
    mediump float weight = 1.0 - clamp(max(max(outside.x, outside.y), outside.z) / deroz_SpecCube1_ProbePosition.w, 0.0, 1.0);
    SV_Target0 = vec4(reflected * specular.rgb, weight);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform float _LightAsQuad;
uniform vec3 _WorldSpaceCameraPos;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform samplerCube deroz_SpecCube0;
uniform vec4 deroz_SpecCube0_HDR;
uniform vec4 deroz_SpecCube0_BoxMin;
uniform vec4 deroz_SpecCube0_BoxMax;
uniform vec4 deroz_SpecCube0_ProbePosition;
uniform vec4 deroz_SpecCube1_ProbePosition;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    vec3 direction = reflect(normalize(world - _WorldSpaceCameraPos), normal);
    if (deroz_SpecCube0_ProbePosition.w > 0.0)
    {
        vec3 toMax = (deroz_SpecCube0_BoxMax.xyz - world) / direction;
        vec3 toMin = (deroz_SpecCube0_BoxMin.xyz - world) / direction;
        vec3 far = mix(toMin, toMax, vec3(greaterThan(direction, vec3(0.0))));
        direction = world + direction * min(min(far.x, far.y), far.z) - deroz_SpecCube0_ProbePosition.xyz;
    }
    vec4 sampled = textureLod(deroz_SpecCube0, direction, (1.0 - specular.a) * 6.0);
    vec3 reflected = deroz_SpecCube0_HDR.x * pow(max(sampled.a, 0.0001), deroz_SpecCube0_HDR.y) * sampled.rgb;
    vec3 outside = max(max(deroz_SpecCube0_BoxMin.xyz - world, world - deroz_SpecCube0_BoxMax.xyz), 0.0);
    float weight = 1.0 - clamp(max(max(outside.x, outside.y), outside.z) / deroz_SpecCube1_ProbePosition.w, 0.0, 1.0);
    SV_Target0 = vec4(reflected * specular.rgb, weight);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        ZTest Always Cull Off ZWrite Off
        Blend [_SrcBlend] [_DstBlend]
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
uniform highp vec3 _WorldSpaceCameraPos;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 reflected = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = exp2(-vec4(reflected, 0.0));
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "DEROZ_HDR_ON" }
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
uniform highp vec3 _WorldSpaceCameraPos;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 reflected = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = vec4(reflected, 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform float _LightAsQuad;
uniform vec3 _WorldSpaceCameraPos;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraReflectionsTexture;
uniform vec4 _ScreenParams;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec3 reflected = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = exp2(-vec4(reflected, 0.0));
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DEROZ_HDR_ON" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform float _LightAsQuad;
uniform vec3 _WorldSpaceCameraPos;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    vs_RAY = world - _WorldSpaceCameraPos;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraReflectionsTexture;
uniform vec4 _ScreenParams;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec3 reflected = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = vec4(reflected, 0.0);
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
