Shader "StencilPass" {
SubShader { Stencil { Pass Replace } Pass { } }
}
