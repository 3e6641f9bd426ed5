Shader "Open" { SubShader { Pass { } } /* open
