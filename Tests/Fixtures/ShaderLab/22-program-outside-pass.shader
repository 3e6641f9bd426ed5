Shader "Outside" {
SubShader { Program "vp" { SubProgram { "dropped" } } Pass { } }
}
