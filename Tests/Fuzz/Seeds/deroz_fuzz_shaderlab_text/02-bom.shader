Shader "Bom" { SubShader { Pass { } } }
