// The glow's blur: four taps around each texel, _BlurSpread texels further out
// than its corners, averaged; colour tinted by _Color, alpha the glow's
// strength (_Color's alpha) for the composite.
Shader "Hidden/Glow Blur" {
Properties {
    _MainTex ("Texture", 2D) = "black" {}
    _BlurSpread ("Spread", Float) = 0.25
    _Color ("Tint", Color) = (1,1,1,0.6)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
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
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform float _BlurSpread;
uniform lowp vec4 _Color;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 offset = texel * (0.5 + _BlurSpread);
    vec3 sum = texture(_MainTex, vs_TEXCOORD0 + vec2(-offset.x, -offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(offset.x, -offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(-offset.x, offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(offset.x, offset.y)).rgb;
    SV_Target0 = vec4(sum * 0.25 * _Color.rgb, _Color.a);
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
uniform sampler2D _MainTex;
uniform float _BlurSpread;
uniform vec4 _Color;
in vec2 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 offset = texel * (0.5 + _BlurSpread);
    vec3 sum = texture(_MainTex, vs_TEXCOORD0 + vec2(-offset.x, -offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(offset.x, -offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(-offset.x, offset.y)).rgb;
    sum += texture(_MainTex, vs_TEXCOORD0 + vec2(offset.x, offset.y)).rgb;
    SV_Target0 = vec4(sum * 0.25 * _Color.rgb, _Color.a);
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
