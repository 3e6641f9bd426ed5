/*
 * Sets up the ground the procedural tests stand on: a one-graph package, textures and materials
 * taken through post-load set-up, and a procedural system driven by hand. A test usually passes
 * Package() to Wood() and then calls Pump, which alternates the system's update with its worker
 * queue on the calling thread. SetUp creates the system after the file system and cache folder are
 * ready, and TearDown removes the objects before the system and the folder last. The folder name
 * is static, because the caching layer asks for it through a callback that captures nothing.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

// A package of one graph "Wood": a float input (UID 11) that alters output
// 100, an integer input (12), and outputs 100 (4 x 4) and 101 (8 x 8).
inline const char* WoodAssembly()
{
    // The number after an input's UID is its type code. Wood() repeats the pairs 11/0 and 12/4 in
    // its Input() calls, so a change here has to be made there too.
    return "graph Wood\n"
           "input 11 0 0.5\n"
           "input 12 4 1\n"
           "output 100 4 4\n"
           "output 101 8 8\n";
}

inline std::string& ProceduralTestLibraryFolder()
{
    // The path source returns c_str() of this string, so it has to outlive the fixture object;
    // assigning a new folder invalidates pointers handed out earlier.
    static std::string folder;
    return folder;
}

// Engine classes with the procedural ones, a test device, a download cache in
// a temporary folder and a procedural system without a worker thread: the
// test runs the handed-over worker queue itself (Pump).
class ProceduralTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        InitializeFileSystem();
        // mkdtemp overwrites the six X's in place, so this must be a writable array, and it holds
        // the real folder name afterwards.
        char pattern[] = "/tmp/deroz-procedural-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        ProceduralTestLibraryFolder() = pattern;
        SetCachingLibraryPathSource([] { return ProceduralTestLibraryFolder().c_str(); });
        // Injected errors and call counts belong to the kit, not to the fixture, so they would
        // otherwise carry over from the previous test.
        ProceduralKit::ClearInjectedErrors();
        ProceduralKit::ResetCallCounts();
        system = CreateSubstanceSystem();
        system->SetStarted(true);
    }
    void TearDown() override
    {
        // Materials and textures go while the system they release handles to exists.
        for (const int32_t classID :
             {ProceduralMaterial::kClassID, ProceduralTexture::kClassID, SubstanceArchive::kClassID})
        {
            // Gathered afresh for each class, after the objects of the earlier classes are gone.
            dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
            Object::FindObjectsOfType(classID, alive, true);
            for (Object* const object : alive)
                DestroyObjectNow(object);
        }
        DestroySubstanceSystem();
        ReleaseCachingManager();
        SetCachingLibraryPathSource(nullptr);
        ProceduralKit::ClearInjectedErrors();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not end the teardown early.
        std::filesystem::remove_all(ProceduralTestLibraryFolder(), error);
        CleanupFileSystem();
        ShaderAssetTest::TearDown();
    }
    void RegisterClasses() override
    {
        ShaderAssetTest::RegisterClasses();
        RegisterProceduralMaterialClasses();
    }

    SubstanceArchive* Package(const char* assembly = WoodAssembly())
    {
        SubstanceArchive* const archive = Made(Create<SubstanceArchive>());
        archive->GetPackageData()->SetAssembly(assembly, std::strlen(assembly));
        return archive;
    }

    ProceduralTexture* Output(const uint32_t packageUID, const int32_t format = 1)
    {
        ProceduralTexture* const texture = Made(Create<ProceduralTexture>());
        // The package UID fills the upper 32 bits: 100 becomes 429496729600. The cast comes first
        // because shifting a 32-bit value by 32 is undefined.
        texture->GetOutput().substanceTextureUID = uint64_t(packageUID) << 32;
        texture->GetOutput().format = format;
        texture->PostLoadSetup(0);
        return texture;
    }

    static SubstanceInput Input(const char* name, const int32_t internalType, const uint32_t uid,
                                const std::vector<uint32_t>& altered = {})
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        // Type 4 stays 4 and anything else becomes 1, so the image input of type 5 used by one
        // test also gets type 1.
        input.type = internalType == 4 ? 4 : 1;
        input.internalIdentifier = uid;
        for (const uint32_t output : altered)
            input.alteredTexturesUID.Insert(output);
        return input;
    }

    // A set-up "Wood" material (post-load set-up with the behaviour given).
    ProceduralMaterial* Wood(SubstanceArchive* package,
                             const LoadingBehavior behavior = LoadingBehavior::GenerateAtLoad, const uint32_t flags = 0,
                             const std::vector<ProceduralTexture*>& outputs = {})
    {
        ProceduralMaterial* const material = Made(Create<ProceduralMaterial>());
        material->SetName("Wood");
        material->SetPackage(package);
        const std::vector<ProceduralTexture*> textures =
            outputs.empty() ? std::vector<ProceduralTexture*>{Output(100), Output(101)} : outputs;
        for (ProceduralTexture* const texture : textures)
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        ProceduralMaterialData& data = material->GetData();
        data.inputs.push_back(Input("roughness", 0, 11, {100}));
        data.inputs.push_back(Input("count", 4, 12, {101}));
        data.prototypeName = "Wood";
        data.flags = flags;
        material->SetLoadingBehavior(behavior);
        // Runs last, when the package, textures, inputs, flags and behaviour are in place.
        material->PostLoadSetup(0);
        return material;
    }

    // Updates and runs the worker queue until the system is idle.
    void Pump(const int rounds = 64)
    {
        // The limit keeps a system that never goes idle from hanging the test. The loop ends
        // silently either way, so callers check the state afterwards.
        for (int i = 0; i < rounds && system->IsProcessing(); ++i)
        {
            system->Update(false);
            system->RunWorkerQueue();
        }
    }

    template <class T>
    static T* Made(T* const object)
    {
        return object;
    }

    // Fields of a recorded device call.
    static std::vector<std::string> Arguments(const std::string& call)
    {
        const size_t open = call.find('(');
        std::vector<std::string> fields;
        // Drops the name and the closing bracket: "Draw(7, 12)" has 11 characters and its bracket
        // at 4, so 5 characters from index 5 give "7, 12", then "7" and "12".
        std::stringstream stream(call.substr(open + 1, call.size() - open - 2));
        std::string field;
        while (std::getline(stream, field, ','))
            fields.push_back(field.substr(field.find_first_not_of(' ')));
        return fields;
    }

    // Set by SetUp and freed through DestroySubstanceSystem, not through this pointer. A test that
    // destroys the system itself must clear it.
    SubstanceSystem* system = nullptr;
};
