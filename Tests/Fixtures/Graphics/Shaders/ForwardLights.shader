// Per-pixel forward lighting: the base pass adds ambient and the main
// directional light, each additive pass one point light through the light
// matrix and the attenuation texture; both fade to the linear fog.
Shader "Test/Forward Lights" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
        Tags { "LightMode"="ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 deroz_FogParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp float vs_FOG0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    highp float distance = length((_Object2World * in_POSITION0).xyz - _WorldSpaceCameraPos);
    vs_FOG0 = clamp(distance * deroz_FogParams.z + deroz_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp vec4 deroz_FogColor;
in highp vec3 vs_NORMAL0;
in highp float vs_FOG0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump float diffuse = max(dot(normalize(vs_NORMAL0), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    mediump vec3 lit = _Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse);
    SV_Target0 = vec4(mix(deroz_FogColor.rgb, lit, vs_FOG0), 1.0);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } }
    }
    Pass {
        Tags { "LightMode"="ForwardAdd" }
        ZWrite Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 deroz_FogParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLDPOS0;
out highp float vs_FOG0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL0 = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    vs_WORLDPOS0 = (_Object2World * in_POSITION0).xyz;
    highp float distance = length(vs_WORLDPOS0 - _WorldSpaceCameraPos);
    vs_FOG0 = clamp(distance * deroz_FogParams.z + deroz_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp sampler2D _LightTexture0;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLDPOS0;
in highp float vs_FOG0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 lightCoord = (_LightMatrix0 * vec4(vs_WORLDPOS0, 1.0)).xyz;
    highp float squared = dot(lightCoord, lightCoord);
    mediump float attenuation = texture(_LightTexture0, vec2(squared, squared)).a;
    mediump vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS0);
    mediump float diffuse = max(dot(normalize(vs_NORMAL0), toLight), 0.0);
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * (diffuse * attenuation * vs_FOG0), 1.0);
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
