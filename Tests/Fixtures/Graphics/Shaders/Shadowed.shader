// A receiving base pass lit by the main directional light, without shadows,
// with the light's shadow map (one cascade: maps read in the pass have no
// others) or with the shadows collected in screen space, and a caster pass
// that writes depth pushed away from the light by the light's bias.
Shader "Test/Shadowed" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
        Tags { "LightMode"="ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
Keywords { "SHADOWS_OFF" }
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
out highp vec4 vs_CLIP0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_CLIP0 = gl_Position;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
in highp vec4 vs_CLIP0;
layout(location = 0) out mediump vec4 SV_Target0;

void main()
{
    float shadow = 1.0;
    mediump float diffuse = max(dot(normalize(vs_NORMAL0), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse * shadow), 1.0);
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
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
out highp vec4 vs_CLIP0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_CLIP0 = gl_Position;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
in highp vec4 vs_CLIP0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
void main()
{
    vec3 coord = (_World2Shadow * vec4(vs_WORLDPOS0, 1.0)).xyz;
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord));
    mediump float diffuse = max(dot(normalize(vs_NORMAL0), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse * shadow), 1.0);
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
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
out highp vec4 vs_CLIP0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_CLIP0 = gl_Position;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
in highp vec4 vs_CLIP0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _ShadowMapTexture;
void main()
{
    float shadow = texture(_ShadowMapTexture, vs_CLIP0.xy / vs_CLIP0.w * 0.5 + 0.5).r;
    mediump float diffuse = max(dot(normalize(vs_NORMAL0), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse * shadow), 1.0);
}
#endif
"
            }
        }
        // The GLSL texts above hold both stages.
        Program "fp" { SubProgram "gles3 " { } }
    }
    Pass {
        Tags { "LightMode"="ShadowCaster" }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 deroz_LightShadowBias;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += clamp(deroz_LightShadowBias.x / gl_Position.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(0.0); }
#endif
"
            }
        }
        Program "fp" { SubProgram "gles3 " { } }
    }
}
Fallback Off
}
