// The light pre-pass lighting: each light of the camera drawn over the
// pixels it reaches, reading the scene depth and "Deferred NormalsSpec"
// (normal in rgb, smoothness in a). The world position comes from the depth
// along the ray to the pixel (the quad's corners carry their world points in
// the normal; volumes their own). Pass 0 (LDR) multiplies exp2(-light) into a
// buffer cleared to white; pass 1 (HDR) adds the light. Light in rgb, the
// highlight's luminance in a.
// A shadowed point light (SHADOWS_CUBE) compares the pixel's distance over
// the range with the one its cube map holds in that direction.
// A spot light (SPOT) falls off over its range as a point light does, times
// the cookie's alpha through _LightMatrix0, in front of the light only.
// A shadowed one (SHADOWS_DEPTH) compares its depth in _World2Shadow's map,
// by the sampler's own compare under SHADOWS_NATIVE.
Shader "Hidden/Internal-PrePassLighting" {
Properties {
    _LightTexture0 ("", any) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", any) = "" {}
}
SubShader {
    Pass {
        ZWrite Off
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    highp vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" "SHADOWS_CUBE" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" "SHADOWS_CUBE" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec3 fromLight = world - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = exp2(-light);
}
#endif
"
            }
        }
        // The GLSL texts above hold both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    highp vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" "SHADOWS_CUBE" }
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    highp vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    mediump vec4 ns = texture(_CameraNormalsTexture, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    mediump float power = exp2(ns.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    mediump vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" "SHADOWS_CUBE" }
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
precision float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ScreenParams;
uniform vec3 _WorldSpaceCameraPos;
uniform mat4 _WorldToCamera;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 vs_RAY;
out vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).x;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 forward = -vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]);
    vec3 world = _WorldSpaceCameraPos + vs_RAY * (eye / abs(dot(vs_RAY, forward)));
    vec4 ns = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec3 fromLight = world - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    float power = exp2(ns.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    vec4 light = vec4(_LightColor.rgb * diffuse, dot(_LightColor.rgb, vec3(0.3, 0.59, 0.11)) * highlight);
    SV_Target0 = light;
}
#endif
"
            }
        }
        // The GLSL texts above hold both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
}
Fallback Off
}
