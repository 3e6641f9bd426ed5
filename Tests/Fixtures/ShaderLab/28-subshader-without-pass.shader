Shader "NoPass" { SubShader { ZWrite Off } }
