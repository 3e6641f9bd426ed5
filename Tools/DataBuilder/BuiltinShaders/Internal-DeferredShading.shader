// The deferred shading lighting: pass 0 draws one light over the pixels it
// reaches from the G-buffer (albedo in target 0, specular colour and
// smoothness in target 1, normal in target 2), blended by _SrcBlend and
// _DstBlend into the light buffer (target 3, which starts with the ambient
// and emission, as exp2(-light) for the multiplying LDR blend, or as the light
// itself under DEROZ_HDR_ON for the adding HDR blend); pass 1 decodes the LDR
// light buffer into the camera's target where objects were drawn.
// A shadowed point light (SHADOWS_CUBE) compares the pixel's distance over
// the range with the one its cube map holds in that direction.
// A spot light (SPOT) falls off over its range as a point light does, times
// the cookie's alpha through _LightMatrix0, in front of the light only.
// A shadowed one (SHADOWS_DEPTH) compares its depth in _World2Shadow's map,
// by the sampler's own compare under SHADOWS_NATIVE.
Shader "Hidden/Internal-DeferredShading" {
Properties {
    _LightTexture0 ("", any) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", any) = "" {}
    _SrcBlend ("", Float) = 1
    _DstBlend ("", Float) = 1
    _StencilNonBackground ("", Float) = 128
}
SubShader {
    Pass {
        ZWrite Off
        Blend [_SrcBlend] [_DstBlend]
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0));
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    mediump vec3 toLight = -normalize(_LightDir.xyz);
    mediump float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
    mediump vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    highp vec3 offset = _LightPos.xyz - world;
    mediump vec3 toLight = normalize(offset);
    mediump float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    mediump float atten = fall * fall;
    highp vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "POINT" "SHADOWS_CUBE" "DEROZ_HDR_ON" }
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
uniform mediump sampler2D _CameraGBufferTexture2;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture1;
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
    mediump vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    lowp vec4 albedo = texture(_CameraGBufferTexture0, uv);
    lowp vec4 specular = texture(_CameraGBufferTexture1, uv);
    mediump float power = exp2(specular.a * 10.0 + 1.0);
    mediump float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 toLight = -normalize(_LightDir.xyz);
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, uv).r;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
    vec3 normal = normalize(ns.xyz * 2.0 - 1.0);
    vec3 offset = _LightPos.xyz - world;
    vec3 toLight = normalize(offset);
    float fall = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
    float atten = fall * fall;
    vec4 spotCoord = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, spotCoord.xy / spotCoord.w).w * step(0.0, dot(-offset, _LightDir.xyz));
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    vec3 toEye = normalize(_WorldSpaceCameraPos - world);
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "POINT" "SHADOWS_CUBE" "DEROZ_HDR_ON" }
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
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture1;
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
    vec4 ns = texture(_CameraGBufferTexture2, uv);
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
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec4 specular = texture(_CameraGBufferTexture1, uv);
    float power = exp2(specular.a * 10.0 + 1.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), power) * diffuse;
    SV_Target0 = vec4(_LightColor.rgb * (albedo.rgb * diffuse + specular.rgb * highlight), 0.0);
}
#endif
"
            }
        }
        // The GLSL texts above hold both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        ZTest Always Cull Off ZWrite Off
        Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_UV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_UV = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump sampler2D _LightBuffer;
in highp vec2 vs_UV;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(-log2(max(texture(_LightBuffer, vs_UV).rgb, vec3(1.0 / 1024.0))), 1.0);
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
out vec2 vs_UV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_UV = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision float;
uniform sampler2D _LightBuffer;
in vec2 vs_UV;
out vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(-log2(max(texture(_LightBuffer, vs_UV).rgb, vec3(1.0 / 1024.0))), 1.0);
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
