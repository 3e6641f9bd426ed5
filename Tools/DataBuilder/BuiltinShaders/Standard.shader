// The default lit shader: albedo texture and colour, one directional light
// with a glossy highlight (shadowed, SHADOWS_SCREEN, by the screen-space
// shadow texture), ambient light and emission, and an additive pass per
// further pixel light (point and spot lights fall off over their range, spot
// lights under the cookie inside their cone; a shadowed point light,
// SHADOWS_CUBE, compares its distance with its cube map, a shadowed spot light,
// SHADOWS_DEPTH, its depth in its map, by the sampler's compare under
// SHADOWS_NATIVE); it casts shadows. The
// light pre-pass passes write normal and smoothness, then light the surface
// from the light buffer; the deferred pass fills the G-buffer; the meta pass
// gives the GI its albedo and emission in lightmap UV space.
Shader "Standard" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _MainTex ("Albedo", 2D) = "white" {}
    _Glossiness ("Smoothness", Range(0.0, 1.0)) = 0.5
    [Gamma] _Metallic ("Metallic", Range(0.0, 1.0)) = 0.0
    _EmissionColor ("Emission Color", Color) = (0,0,0,1)
}
SubShader {
    Tags { "RenderType"="Opaque" }
    LOD 300
    Pass {
        Name "FORWARD"
        Tags { "LightMode"="ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0);
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" }
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0);
    diffuse *= texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" }
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0);
    highp vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    highp vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    diffuse *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0);
    highp vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    diffuse *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0);
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SHADOWS_SCREEN" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
uniform sampler2D _ShadowMapTexture;
uniform vec4 _ScreenParams;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0);
    diffuse *= texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SHADOWS_DEPTH" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
uniform sampler2D _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0);
    vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    diffuse *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "glcore " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0);
    vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    diffuse *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    lit += specularColor * _LightColor0.rgb * specular * diffuse;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Name "FORWARD"
        Tags { "LightMode"="ForwardAdd" }
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    highp vec3 lightCoord = (_LightMatrix0 * vec4(vs_WORLDPOS0, 1.0)).xyz;
    mediump float fall = clamp(1.0 - dot(lightCoord, lightCoord), 0.0, 1.0);
    mediump float atten = mix(1.0, fall * fall, _WorldSpaceLightPos0.w);
    toLight = normalize(toLight);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _MainTex;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform mediump vec4 _LightShadowData;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    highp vec3 lightCoord = (_LightMatrix0 * vec4(vs_WORLDPOS0, 1.0)).xyz;
    mediump float fall = clamp(1.0 - dot(lightCoord, lightCoord), 0.0, 1.0);
    mediump float atten = mix(1.0, fall * fall, _WorldSpaceLightPos0.w);
    highp vec3 fromLight = vs_WORLDPOS0 - _LightPositionRange.xyz;
    highp float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    toLight = normalize(toLight);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _LightTexture0;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    highp vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    mediump float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    mediump float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    toLight = normalize(toLight);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    highp vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    mediump float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    mediump float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    highp vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    highp vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    toLight = normalize(toLight);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform mediump vec4 _LightShadowData;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 normal = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    highp vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    mediump float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    mediump float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    highp vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    toLight = normalize(toLight);
    mediump vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normal, toLight), 0.0) * atten;
    mediump float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    vec3 lightCoord = (_LightMatrix0 * vec4(vs_WORLDPOS0, 1.0)).xyz;
    float fall = clamp(1.0 - dot(lightCoord, lightCoord), 0.0, 1.0);
    float atten = mix(1.0, fall * fall, _WorldSpaceLightPos0.w);
    toLight = normalize(toLight);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _MainTex;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    vec3 lightCoord = (_LightMatrix0 * vec4(vs_WORLDPOS0, 1.0)).xyz;
    float fall = clamp(1.0 - dot(lightCoord, lightCoord), 0.0, 1.0);
    float atten = mix(1.0, fall * fall, _WorldSpaceLightPos0.w);
    vec3 fromLight = vs_WORLDPOS0 - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    atten *= stored < length(fromLight) * _LightPositionRange.w ? _LightShadowData.r : 1.0;
    toLight = normalize(toLight);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    toLight = normalize(toLight);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    vec3 shadowPoint = shadowCoord.xyz / shadowCoord.w;
    atten *= texture(_ShadowMapTexture, shadowPoint.xy).r < shadowPoint.z ? _LightShadowData.r : 1.0;
    toLight = normalize(toLight);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec3 _WorldSpaceCameraPos;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 normal = normalize(vs_NORMAL0);
    vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLDPOS0 * _WorldSpaceLightPos0.w;
    vec4 lightCoord = _LightMatrix0 * vec4(vs_WORLDPOS0, 1.0);
    float fall = clamp(1.0 - dot(lightCoord.xyz, lightCoord.xyz), 0.0, 1.0);
    float atten = fall * fall * step(0.0, lightCoord.w);
    atten *= texture(_LightTexture0, lightCoord.xy / max(lightCoord.w, 0.00001) + 0.5).w;
    vec4 shadowCoord = _World2Shadow * vec4(vs_WORLDPOS0, 1.0);
    atten *= mix(_LightShadowData.r, 1.0, textureProj(_ShadowMapTexture, shadowCoord));
    toLight = normalize(toLight);
    vec3 toEye = normalize(_WorldSpaceCameraPos - vs_WORLDPOS0);
    float diffuse = max(dot(normal, toLight), 0.0) * atten;
    float specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), exp2(_Glossiness * 10.0 + 1.0));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(_LightColor0.rgb * (diffuseColor + specularColor * specular) * diffuse, 0.0);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode"="PrePassBase" }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, _Glossiness);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
out vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, _Glossiness);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode"="PrePassFinal" }
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
uniform highp vec4 _ScreenParams;
uniform mediump sampler2D _LightBuffer;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec4 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy), vec4(1.0 / 1024.0)));
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + light.rgb) + specularColor * light.a;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
uniform highp vec4 _ScreenParams;
uniform mediump sampler2D _LightBuffer;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec4 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy);
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    mediump vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + light.rgb) + specularColor * light.a;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec4 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy), vec4(1.0 / 1024.0)));
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + light.rgb) + specularColor * light.a;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
out vec4 SV_Target0;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec4 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy);
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    vec3 lit = diffuseColor * (glstate_lightmodel_ambient.rgb * 2.0 + light.rgb) + specularColor * light.a;
    SV_Target0 = vec4(lit + _EmissionColor.rgb, albedo.a);
}
#endif
"
            }
        }
        // The GLSL texts above hold both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Name "DEFERRED"
        Tags { "LightMode"="Deferred" }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(diffuseColor, 1.0);
    SV_Target1 = vec4(specularColor, _Glossiness);
    SV_Target2 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, 1.0);
    SV_Target3 = exp2(-vec4(diffuseColor * glstate_lightmodel_ambient.rgb * 2.0 + _EmissionColor.rgb, 0.0));
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
out vec4 SV_Target0;
out vec4 SV_Target1;
out vec4 SV_Target2;
out vec4 SV_Target3;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(diffuseColor, 1.0);
    SV_Target1 = vec4(specularColor, _Glossiness);
    SV_Target2 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, 1.0);
    SV_Target3 = exp2(-vec4(diffuseColor * glstate_lightmodel_ambient.rgb * 2.0 + _EmissionColor.rgb, 0.0));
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump float _Glossiness;
uniform mediump float _Metallic;
uniform lowp vec4 _EmissionColor;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
void main()
{
    lowp vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    mediump vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(diffuseColor, 1.0);
    SV_Target1 = vec4(specularColor, _Glossiness);
    SV_Target2 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, 1.0);
    SV_Target3 = vec4(diffuseColor * glstate_lightmodel_ambient.rgb * 2.0 + _EmissionColor.rgb, 1.0);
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
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 vs_TEXCOORD0;
out vec3 vs_NORMAL0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
uniform vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
in vec3 vs_NORMAL0;
out vec4 SV_Target0;
out vec4 SV_Target1;
out vec4 SV_Target2;
out vec4 SV_Target3;
void main()
{
    vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    vec3 diffuseColor = albedo.rgb * (1.0 - 0.96 * _Metallic);
    vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic) * _Glossiness;
    SV_Target0 = vec4(diffuseColor, 1.0);
    SV_Target1 = vec4(specularColor, _Glossiness);
    SV_Target2 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, 1.0);
    SV_Target3 = vec4(diffuseColor * glstate_lightmodel_ambient.rgb * 2.0 + _EmissionColor.rgb, 1.0);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    // The caster writes its distance from the light over the light's range: a
    // point light's cube map keeps it in its colour; the depth maps of the
    // other lights have no colour and keep only the depth.
    Pass {
        Name "SHADOWCASTER"
        Tags { "LightMode"="ShadowCaster" }
        ZWrite On ZTest LEqual
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
in highp vec4 in_POSITION0;
out highp vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 deroz_LightShadowBias;
in highp vec3 vs_WORLDPOS0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4((length(vs_WORLDPOS0 - _LightPositionRange.xyz) + deroz_LightShadowBias.x) * _LightPositionRange.w);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
out vec3 vs_WORLDPOS0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _LightPositionRange;
uniform vec4 deroz_LightShadowBias;
in vec3 vs_WORLDPOS0;
out vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4((length(vs_WORLDPOS0 - _LightPositionRange.xyz) + deroz_LightShadowBias.x) * _LightPositionRange.w);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
    Pass {
        Name "META"
        Tags { "LightMode"="Meta" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 deroz_MatrixVP;
uniform highp vec4 deroz_LightmapST;
uniform highp vec4 deroz_DynamicLightmapST;
uniform highp vec4 deroz_MetaVertexControl;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec2 in_TEXCOORD1;
in highp vec2 in_TEXCOORD2;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec2 uv = deroz_MetaVertexControl.x > 0.0 ? in_TEXCOORD1 * deroz_LightmapST.xy + deroz_LightmapST.zw
                                                : in_TEXCOORD2 * deroz_DynamicLightmapST.xy + deroz_DynamicLightmapST.zw;
    // The position only keeps its attribute in use.
    highp float z = in_POSITION0.z > 0.0 ? 1.0e-4 : 0.0;
    gl_Position = deroz_MatrixVP * vec4(uv, z, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp vec4 _EmissionColor;
uniform highp vec4 deroz_MetaFragmentControl;
uniform highp float deroz_OneOverOutputBoost;
uniform highp float deroz_MaxOutputValue;
uniform highp float deroz_UseLinearSpace;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 result = vec4(0.0);
    if (deroz_MetaFragmentControl.x > 0.0)
    {
        mediump vec3 albedo = clamp((texture(_MainTex, vs_TEXCOORD0) * _Color).rgb, 0.0, 1.0);
        albedo = pow(albedo, vec3(clamp(deroz_OneOverOutputBoost, 0.0, 1.0)));
        result = vec4(clamp(albedo, vec3(0.0), vec3(deroz_MaxOutputValue)), 1.0);
    }
    if (deroz_MetaFragmentControl.y > 0.0)
    {
        mediump vec3 emission = _EmissionColor.rgb;
        if (deroz_UseLinearSpace < 0.5)
            emission = emission * (emission * (emission * 0.305306011 + 0.682171111) + 0.012522878);
        result = vec4(emission, 1.0);
    }
    SV_Target0 = result;
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 deroz_MatrixVP;
uniform vec4 deroz_LightmapST;
uniform vec4 deroz_DynamicLightmapST;
uniform vec4 deroz_MetaVertexControl;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec2 in_TEXCOORD1;
in vec2 in_TEXCOORD2;
out vec2 vs_TEXCOORD0;
void main()
{
    vec2 uv = deroz_MetaVertexControl.x > 0.0 ? in_TEXCOORD1 * deroz_LightmapST.xy + deroz_LightmapST.zw
                                                : in_TEXCOORD2 * deroz_DynamicLightmapST.xy + deroz_DynamicLightmapST.zw;
    // The position only keeps its attribute in use.
    float z = in_POSITION0.z > 0.0 ? 1.0e-4 : 0.0;
    gl_Position = deroz_MatrixVP * vec4(uv, z, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 deroz_MetaFragmentControl;
uniform float deroz_OneOverOutputBoost;
uniform float deroz_MaxOutputValue;
uniform float deroz_UseLinearSpace;
uniform sampler2D _MainTex;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    vec4 result = vec4(0.0);
    if (deroz_MetaFragmentControl.x > 0.0)
    {
        vec3 albedo = clamp((texture(_MainTex, vs_TEXCOORD0) * _Color).rgb, 0.0, 1.0);
        albedo = pow(albedo, vec3(clamp(deroz_OneOverOutputBoost, 0.0, 1.0)));
        result = vec4(clamp(albedo, vec3(0.0), vec3(deroz_MaxOutputValue)), 1.0);
    }
    if (deroz_MetaFragmentControl.y > 0.0)
    {
        vec3 emission = _EmissionColor.rgb;
        if (deroz_UseLinearSpace < 0.5)
            emission = emission * (emission * (emission * 0.305306011 + 0.682171111) + 0.012522878);
        result = vec4(emission, 1.0);
    }
    SV_Target0 = result;
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
}
}
