#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Support/RecordingGfxDevice.h"

TEST(BuiltinShaderParamsTests, NamesAndAliasesResolveToTheirTables)
{
    struct Case
    {
        const char* name;
        bool (*find)(const char*, int&);
        int index;
    };
    const Case cases[] = {
        {"deroz_World2Shadow0", &BuiltinShaderParamNames::FindMatrix, 5},
        {"deroz_World2Shadow", &BuiltinShaderParamNames::FindMatrix, 5},
        {"_World2Shadow", &BuiltinShaderParamNames::FindMatrix, 5},
        {"deroz_World2Shadow3", &BuiltinShaderParamNames::FindMatrix, 8},
        {"deroz_CameraInvProjection", &BuiltinShaderParamNames::FindMatrix, 16},
        {"glstate_light2_position", &BuiltinShaderParamNames::FindVector, 10},
        {"glstate_light3_spotDirection", &BuiltinShaderParamNames::FindVector, 19},
        {"_ProjectionParams", &BuiltinShaderParamNames::FindVector, 38},
        {"deroz_LODFade", &BuiltinShaderParamNames::FindVector, 60},
        {"deroz_BillboardCameraParams", &BuiltinShaderParamNames::FindVector, 117},
        {"glstate_matrix_mvp", &BuiltinShaderParamNames::FindPerDrawMatrix, 0},
        {"glstate_matrix_invtrans_modelview0", &BuiltinShaderParamNames::FindPerDrawMatrix, 5},
        {"white", &BuiltinShaderParamNames::FindTexture, 0},
        {"_PlanarReflectionTex2", &BuiltinShaderParamNames::FindTexture, 23},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        int index = -1;
        EXPECT_TRUE(test.find(test.name, index));
        EXPECT_EQ(index, test.index);
    }
    EXPECT_STREQ(GetBuiltinVectorName(10), "deroz_LightPosition2");
    EXPECT_STREQ(GetBuiltinMatrixName(5), "_World2Shadow");
    EXPECT_EQ(GetBuiltinTextureName(24), nullptr);
}

TEST(BuiltinShaderParamsTests, OtherNamesAreInNoListAndLeaveTheIndex)
{
    for (const char* name : {"_MainTex", "deroz_lodfade", "", "glstate_light4_position"})
    {
        SCOPED_TRACE(name);
        int index = 77;
        EXPECT_FALSE(BuiltinShaderParamNames::FindPerDrawMatrix(name, index));
        EXPECT_FALSE(BuiltinShaderParamNames::FindVector(name, index));
        EXPECT_FALSE(BuiltinShaderParamNames::FindMatrix(name, index));
        EXPECT_FALSE(BuiltinShaderParamNames::FindTexture(name, index));
        EXPECT_EQ(index, 77);
    }
}

TEST(BuiltinShaderParamsTests, VertexChannelNamesAreExact)
{
    struct Case
    {
        const char* name;
        int channel;
    };
    for (const Case& test : {Case{"VERTEX", 0}, Case{"COLOR", 2}, Case{"TEXCOORD", 3}, Case{"TEXCOORD3", 6},
                             Case{"TANGENT", 7}, Case{"TEXCOORD0", -1}, Case{"vertex", -1}, Case{nullptr, -1}})
    {
        SCOPED_TRACE(test.name != nullptr ? test.name : "null");
        EXPECT_EQ(GetVertexChannelFromName(test.name), test.channel);
    }
}

TEST(BuiltinShaderParamsTests, PerDrawMatrixBindingsFillOnlyTheirEntry)
{
    PerDrawMatrixBinding bindings[kBuiltinPerDrawMatrixCount];
    for (PerDrawMatrixBinding& binding : bindings)
        binding = PerDrawMatrixBinding{-1, 0, 0, 0};
    EXPECT_TRUE(SetPerDrawMatrixBinding(bindings, "_World2Object", 9, 4, 4, 0x00030001u));
    EXPECT_FALSE(SetPerDrawMatrixBinding(bindings, "deroz_MatrixV", 10, 4, 4, 0));

    EXPECT_EQ(bindings[3].location, 9);
    EXPECT_EQ(bindings[3].rowCount, 4);
    EXPECT_EQ(bindings[3].constantBufferWord, 0x00030001u);
    for (const int other : {0, 1, 2, 4, 5})
        EXPECT_EQ(bindings[other].location, -1);
}

TEST(BuiltinShaderParamsTests, ValueBlockStartsWithItsDefaults)
{
    const BuiltinShaderParamValues values;
    for (int light = 0; light < 8; ++light)
        EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + light), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 8), Vector4f(0, 0, 0, 0));
    for (const BuiltinTextureEntry& texture : values.textures)
    {
        EXPECT_EQ(texture.textureID, 0);
        EXPECT_EQ(texture.requiredDimension, kTexDimAny);
        EXPECT_EQ(texture.defaultName, -1);
    }
}

TEST(BuiltinShaderParamsTests, InvertingTheProjectionTwiceFlipsItOnce)
{
    RecordingGfxDevice device;
    Matrix4x4f& projection = device.GetBuiltinParamValues().GetMatrix(kShaderMatProj);
    for (int i = 0; i < 16; ++i)
        projection[i] = float(i + 1);

    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(projection[5], -6.0f);
    EXPECT_EQ(projection[13], -14.0f);
    EXPECT_EQ(projection[1], 2.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x, -1.0f);

    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(projection[5], 6.0f);
    EXPECT_EQ(projection[13], 14.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x, 1.0f);

    RecordingGfxDevice copy;
    copy.CopyBuiltinParamsFrom(device);
    EXPECT_EQ(
        std::memcmp(&copy.GetBuiltinParamValues(), &device.GetBuiltinParamValues(), sizeof(BuiltinShaderParamValues)),
        0);
}
