Shader "Multi
Line" { SubShader { Pass { Name "a
b" } } }
