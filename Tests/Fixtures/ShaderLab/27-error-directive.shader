Shader "ErrorDirective" {
#error stop
SubShader { Pass { } }
}
