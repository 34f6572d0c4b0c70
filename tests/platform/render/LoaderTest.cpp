/*
 * Runs glTF, material, post-processing, prefab and scene text through the loaders and checks both
 * what comes out and how faults are reported. The glTF bytes come from GltfWriter, whose JSON
 * document the tests edit before turning it into text or binary. They go straight to
 * Gltf::LoadMesh or Gltf::PrefabJson, or are written to disk and fetched by resource path. Loaders
 * called directly return null and fill an error string carrying the name they were given, while
 * Resources returns null and logs the fault. The fuzz test uses that contract to judge damaged
 * input. Files must be written before the load that names them.
 */
#include "RenderFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace rk::test {
namespace {

using Strings = std::vector<std::string>;

// A two-joint bar: Armature/Hips/Spine, the mesh node skinned to Hips and Spine, 2 m tall along Y
// and 1 m deep along the file's +Z; the spine sits half a metre along +Z, as its bind pose says.
GltfWriter SkinnedBar() {
    GltfWriter w;
    const int pos = w.Floats({0, 0, 1, 0, 1, 1, 0, 2, 1, 0.1f, 2, 1}, "VEC3");
    const int idx = w.Indices({0, 1, 2, 1, 3, 2});
    // Four joint slots per vertex, matching the weights below: vertex 0 follows joint 0, vertex 1
    // is shared by joints 0 and 1, and vertices 2 and 3 follow joint 1 alone.
    const int joints = w.Joints({0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // Vertex 1's weights add up to only 0.5 on purpose, so a loader that did not normalise them
    // would be noticed.
    const int weights = w.Floats({1, 0, 0, 0, 0.25f, 0.25f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    // glTF stores matrices column by column, so the last four numbers of each are its translation.
    // The second, (0, -1, -0.5), undoes the Spine node's rest offset of (0, 1, 0.5) from Hips.
    const int ibm = w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0,     1, //
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, -0.5f, 1},
                             "MAT4");
    w.Doc["meshes"] = {{{"name", "Bar"},
                        {"primitives",
                         {{{"attributes", {{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
                           {"indices", idx}}}}}};
    // Nodes refer to each other by position in this array: 0 Armature, 1 Hips, 2 Spine, 3 BarMesh.
    // Reordering them means changing the children lists and the skin's joints {1, 2} as well.
    w.Doc["nodes"] = {{{"name", "Armature"}, {"children", {1, 3}}},
                      {{"name", "Hips"}, {"children", {2}}},
                      {{"name", "Spine"}, {"translation", {0, 1, 0.5}}},
                      {{"name", "BarMesh"}, {"mesh", 0}, {"skin", 0}}};
    w.Doc["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", ibm}}};
    return w;
}

class LoaderTest : public RenderTest {};

TEST_F(LoaderTest, GltfTextAndBinaryGiveTheSameMesh) {
    const GltfWriter quad = GltfWriter::Quad();
    std::string error;
    auto fromText = Gltf::LoadMesh(quad.Text(), "Quad.gltf", "", {}, error);
    ASSERT_NE(fromText, nullptr) << error;
    auto fromBinary = Gltf::LoadMesh(quad.Binary(), "Quad.glb", "Quad", {}, error);
    ASSERT_NE(fromBinary, nullptr) << error;
    for (const auto& mesh : {fromText, fromBinary}) {
        EXPECT_EQ(mesh->name, "Quad");
        EXPECT_EQ(mesh->vertexCount(), 4);
        EXPECT_EQ(mesh->triangleCount(), 2);
        ASSERT_EQ(mesh->subMeshCount(), 1);
        EXPECT_EQ(mesh->Validate(), "");
        // The file's +Z normal is our -Z (mirrored into the left-handed frame); v runs up.
        ExpectNear(mesh->normals[0], {0, 0, -1});
        EXPECT_FLOAT_EQ(mesh->uv[2].y, 0.f);
        EXPECT_FLOAT_EQ(mesh->uv[0].y, 1.f);
        ExpectNear(mesh->bounds.center, {0.5f, 0.5f, 0});
        // Mirroring keeps faces facing where their normals say.
        const glm::vec3 a = mesh->vertices[mesh->indices[0]], b = mesh->vertices[mesh->indices[1]],
                        c = mesh->vertices[mesh->indices[2]];
        // Mirroring one axis reverses the winding of a triangle, so with the file's index order
        // kept this dot product would be negative. The loader has to swap the index order along
        // with flipping Z.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh->normals[0]), 0.f);
    }
    // Both containers carry the same buffer bytes, so the positions are compared exactly, without
    // a tolerance.
    EXPECT_EQ(fromText->vertices, fromBinary->vertices);
}

TEST_F(LoaderTest, PrimitivesBecomeSubMeshesAndMissingNormalsAreComputed) {
    GltfWriter w;
    const int pos = w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int pos2 = w.Floats({0, 0, 0, 0, 1, 0, 0, 0, 1}, "VEC3");
    // Neither primitive has indices or normals: the vertices are taken three by three in file
    // order, and the normals have to come from the triangles.
    w.Doc["meshes"] = {
        {{"primitives", {{{"attributes", {{"POSITION", pos}}}}, {{"attributes", {{"POSITION", pos2}}}}}}}};
    std::string error;
    auto mesh = Gltf::LoadMesh(w.Text(), "Two.gltf", "", {}, error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->subMeshCount(), 2);
    // The first primitive fills index slots 0 to 2, so the second starts at 3.
    EXPECT_EQ(mesh->subMeshes[1].indexStart, 3u);
    EXPECT_EQ(mesh->subMeshes[1].materialSlot, 1);
    // Both primitives share one vertex array. The second one's local vertex 0 comes after the
    // first one's three vertices, so its index becomes 0 + 3 = 3.
    EXPECT_EQ(mesh->indices[3], 3u);
    EXPECT_TRUE(mesh->uv.empty());
    // The first triangle lies in XY: its computed normal is along Z either way round.
    EXPECT_NEAR(std::abs(mesh->normals[0].z), 1.f, 1e-5f);
}

TEST_F(LoaderTest, SkinGivesBonePathsWeightsAndMirroredBindPoses) {
    std::string error;
    auto mesh = Gltf::LoadMesh(SkinnedBar().Binary(), "Bar.glb", "", {}, error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_TRUE(mesh->HasSkin());
    // Bone paths are relative to the Hips joint, not to the top of the file: the second is
    // "Spine", not "Armature/Hips/Spine". A skeleton can therefore be matched under any object
    // that plays the part of Hips.
    EXPECT_EQ(mesh->bonePaths, (Strings{"", "Spine"}));
    ASSERT_EQ(mesh->bindposes.size(), 2u);
    // The file's translation (0, -1, -0.5) is (0, -1, +0.5) once Z is mirrored.
    ExpectNear(glm::vec3(mesh->bindposes[1][3]), {0, -1, 0.5f});
    // The file's first position is (0, 0, 1), mirrored in Z just as the bind pose is. Mirroring
    // only one of the two would pull the mesh off its bones.
    ExpectNear(mesh->vertices[0], {0, 0, -1});
    // Weights are normalised to sum to one.
    EXPECT_FLOAT_EQ(mesh->boneWeights[1].x, 0.5f);
    // Vertex 1 had 0.25 and 0.25, each divided by their sum of 0.5. Its second influence must
    // still point at joint 1, the Spine.
    EXPECT_EQ(mesh->boneIndices[1].y, 1u);

    // A vertex without any weight follows its first joint instead of collapsing to the origin.
    GltfWriter unweighted = SkinnedBar();
    // Floats appends a new accessor and returns its number, so this redirects the attribute and
    // leaves the original weights in the buffer unused. Only vertex 0 differs, with four zero
    // weights that cannot be divided by their sum.
    unweighted.Doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] =
        unweighted.Floats({0, 0, 0, 0, 0.25f, 0.25f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    mesh = Gltf::LoadMesh(unweighted.Text(), "Bar.gltf", "", {}, error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->boneWeights[0], glm::vec4(1, 0, 0, 0));
}

// The prefab made from a file rebuilds its node tree, mirrored like the mesh: at rest the skinned
// mesh's bones cancel their bind poses and the mesh shows as authored.
TEST_F(LoaderTest, PrefabFromAFileRebuildsItsSkeleton) {
    // The same bytes go to disk and to PrefabJson, so the mesh that the resource path Models/Bar
    // leads to and the node tree in the prefab come from identical content.
    Write("Models/Bar.glb", SkinnedBar().Binary());
    std::string error;
    const nlohmann::json prefab =
        Gltf::PrefabJson(SkinnedBar().Binary(), "Models/Bar.glb", "Models/Bar", {}, error);
    ASSERT_FALSE(prefab.is_null()) << error;
    std::vector<std::string> errors;
    auto tmpl = Template::Compile(prefab, "Models/Bar (prefab)", errors);
    ASSERT_NE(tmpl, nullptr) << (errors.empty() ? "" : errors.front());
    GameObject* root = Object::Instantiate(tmpl);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Bar");
    // The prefab's root is an extra object, named after the file, above the file's own top node.
    // Paths searched from it therefore begin at Armature.
    Transform* spine = root->transform()->Find("Armature/Hips/Spine");
    ASSERT_NE(spine, nullptr);
    // The node's translation is (0, 1, 0.5) in the file. The tree must be mirrored like the
    // vertices and bind poses, or the bones would not cancel out at rest.
    ExpectNear(spine->localPosition(), {0, 1, -0.5f});
    auto* skinned =
        root->transform()->Find("Armature/BarMesh")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->rootBone.Get(), root->transform()->Find("Armature/Hips"));
    ASSERT_EQ(skinned->bones().size(), 2u);
    // Bones stand in the order of the skin's joint list, because the vertices' bone indices count
    // into that order.
    EXPECT_EQ(skinned->bones()[1].Get(), spine);
    Mesh baked;
    skinned->BakeMesh(baked);
    // For the Spine the rest translation (0, 1, -0.5) and the bind pose (0, -1, 0.5) add up to
    // nothing, so its vertices must come back where they started. Vertex 1 blends two bones that
    // both cancel, so it stays put too.
    for (size_t i = 0; i < baked.vertices.size(); ++i)
        ExpectNear(baked.vertices[i], skinned->sharedMesh()->vertices[i]);
    // Bending the spine moves the top, so the bones really drive the mesh.
    spine->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    // Vertex 2 follows the Spine alone. It rests at (0, 2, -1), which is (0, 1, -0.5) from the
    // joint; a quarter turn about Z makes that (-1, 0, -0.5), so it lands at (-1, 1, -1), about
    // 1.41 away from its rest position.
    skinned->BakeMesh(baked);
    EXPECT_GT(glm::length(baked.vertices[2] - skinned->sharedMesh()->vertices[2]), 0.5f);
}

// A level file names a mesh, a material and a profile by resource path; every component comes up
// with them and the render list draws it.
TEST_F(LoaderTest, ContentBuildsRenderObjectsFromFiles) {
    Write("Models/Bar.glb", SkinnedBar().Binary());
    Write("Materials/Red.json", R"({"shader": "Unlit", "color": [1, 0, 0], "mainTexture": "Textures/White",
        "blendMode": "Transparent", "stencil": {"enabled": true, "reference": 1, "compare": "Equal"}})");
    WriteTexture("Textures/White.bmp");
    Write("PostProcessing/Hit.json", R"({"ChromaticAberration": {"intensity": 0.7},
        "LensDistortion": {"intensity": -30, "center": [0.1, 0]}})");
    // Guy has its own Hips and Spine and no Armature. With rootBone set to Hips, the mesh's bone
    // path "Spine" is found directly below it, so the skeleton need not repeat the file's upper
    // nodes.
    Write("Prefabs/Stage.json", R"({"name": "Stage", "children": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -6], "components": [
            {"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "backgroundColor": "#102030",
             "rect": {"x": 0, "y": 0, "width": 1, "height": 1}, "cullingMask": 3},
            {"type": "PostProcessLayer"}]},
        {"name": "Ball", "components": [{"type": "MeshFilter", "mesh": "Primitives/Sphere"},
            {"type": "MeshRenderer", "materials": ["Materials/Red"], "castShadows": false}]},
        {"name": "Guy", "children": [{"name": "Hips", "children": [{"name": "Spine", "position": [0, 1, 0]}]}],
         "components": [{"type": "SkinnedMeshRenderer", "mesh": "Models/Bar", "rootBone": "Hips",
                         "material": "Materials/Red"}]},
        {"name": "Flash", "components": [{"type": "PostProcessVolume", "isGlobal": true, "profile": "PostProcessing/Hit"}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "Point", "intensity": 2}]},
        {"name": "Lighting", "components": [{"type": "RenderSettings", "ambientLight": [0.1, 0.2, 0.3]}]}]})");
    LogCapture log;
    // Loading a template also loads the assets it names, so the model, material, texture and
    // profile files must all be in place by now. One faulty asset is enough to keep the whole
    // template from loading.
    auto stage = Resources::Load<Template>("Prefabs/Stage");
    ASSERT_NE(stage, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
    GameObject* root = Object::Instantiate(stage);
    ASSERT_NE(root, nullptr);

    // The stage's camera is found through its MainCamera tag, which shows that the tag was read
    // from the file as well.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->cullingMask, 3);
    const auto* ball = root->transform()->Find("Ball")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(ball->renderMesh(), nullptr);
    EXPECT_EQ(ball->renderMesh()->name, "Sphere");
    EXPECT_FALSE(ball->castShadows);
    const Material& red = ball->MaterialForSlot(0);
    EXPECT_EQ(red.shader, "Unlit");
    // The file gives three colour components; the missing alpha is filled in as 1.
    EXPECT_EQ(red.color, (Color{1, 0, 0, 1}));
    ASSERT_NE(red.mainTexture, nullptr);
    EXPECT_EQ(red.mainTexture->width, 1);
    EXPECT_TRUE(red.IsTransparent());
    EXPECT_EQ(red.stencil.compare, CompareFunction::Equal);

    // The render list is built while a frame runs, so it is read only after this step.
    mEngine->StepFrame();
    const RenderList& list = RenderSystem::Find()->renderList();
    // One view draws two renderers, Ball and Guy, whose meshes have a single sub-mesh each.
    EXPECT_EQ(list.drawCallCount(), 2);
    // These values come from the Hit profile, which reaches the camera's view through the global
    // volume on Flash.
    EXPECT_NEAR(list.views()[0].postProcess.chromaticAberration.intensity, 0.7f, 1e-5f);
    EXPECT_NEAR(list.views()[0].postProcess.lensDistortion.center.x, 0.1f, 1e-5f);
    // The stage gives no ambientIntensity, so the colour arrives unscaled.
    EXPECT_NEAR(list.ambientColor.b, 0.3f, 1e-5f);
    const auto* guy = root->transform()->Find("Guy")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    // One matrix for each of the skin's two joints.
    EXPECT_EQ(guy->bonePalette().size(), 2u);
    ASSERT_EQ(Light::allLights().size(), 1u);
    EXPECT_EQ(Light::allLights()[0]->type, LightType::Point);
}

// A scene file sets the ambient colour and its lights like any other component.
TEST_F(LoaderTest, SceneFileSetsAmbientAndLights) {
    Write("Scenes/Lit.json", R"({"objects": [
        {"name": "Lighting", "components": [{"type": "RenderSettings", "ambientLight": "#336699", "ambientIntensity": 0.5}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1, 0.9, 0.8], "shadows": true}]},
        {"name": "Lamp", "position": [0, 3, 0], "components": [{"type": "Light", "lightType": "Point", "range": 6}]}]})");
    ASSERT_TRUE(mEngine->LoadSceneImmediate("Lit"));
    const Color ambient = RenderSettings::AmbientColor();
    // 0x33 is 51 and 51 / 255 = 0.2; 0x99 is 153 and 153 / 255 = 0.6. Both are then scaled by the
    // ambientIntensity of 0.5, giving 0.1 and 0.3.
    EXPECT_NEAR(ambient.r, 0.2f * 0.5f, 1e-4f);
    EXPECT_NEAR(ambient.b, 0.6f * 0.5f, 1e-4f);
    ASSERT_EQ(Light::allLights().size(), 2u);
    // Lights are listed in the order the file declares them: Sun first, then Lamp.
    EXPECT_TRUE(Light::allLights()[0]->shadows);
    EXPECT_EQ(Light::allLights()[1]->type, LightType::Point);
    EXPECT_FLOAT_EQ(Light::allLights()[1]->range, 6.f);
}

// One damaged file. Bytes is a function, so the content is built when its case runs, and Expected
// is a fragment to be found somewhere in the error text.
struct BadGltf {
    const char* Name;
    std::function<std::string()> Bytes;
    const char* Expected;
};

// Every broken file is refused with its name and the fault, and nothing is returned half-built.
TEST_F(LoaderTest, BrokenGltfFilesAreRefusedWithTheirFault) {
    const auto withDoc = [](std::function<void(GltfWriter&)> pEdit) {
        // The edit is captured by value because the returned function runs later, from the case
        // loop, when withDoc's parameter no longer exists.
        return [pEdit] {
            GltfWriter w = GltfWriter::Quad();
            pEdit(w);
            return w.Text();
        };
    };
    const BadGltf cases[] = {
        {"empty", [] { return std::string(); }, "empty"},
        {"not glTF", [] { return std::string("hello, mesh"); }, "not a readable glTF file"},
        {"truncated glb",
         [] {
             auto b = GltfWriter::Quad().Binary();
             // The binary header records the file's total length, so cutting off the last 24 bytes
             // leaves less data than it promises.
             return b.substr(0, b.size() - 24);
         },
         "not a readable glTF file"},
        {"glb header only", [] { return GltfWriter::Quad().Binary().substr(0, 12); },
         "not a readable glTF file"},
        {"index out of range",
         [] {
             GltfWriter w = GltfWriter::Quad();
             // The quad has vertices 0 to 3, so only the last index is wrong and the message has
             // to single it out.
             w.Doc["meshes"][0]["primitives"][0]["indices"] = w.Indices({0, 1, 2, 0, 2, 7});
             return w.Text();
         },
         "index 7 is out of range for 4 vertices"},
        {"NaN position",
         [] {
             GltfWriter w = GltfWriter::Quad();
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // The bad number is the y of vertex 1. A single NaN would spread into the bounds and
             // anything computed from them, so the file is refused.
             w.Doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] =
                 w.Floats({0, 0, 0, 1, nan, 0, 1, 1, 0, 0, 1, 0}, "VEC3");
             return w.Text();
         },
         "vertex 1 has a position that is not a number"},
        {"accessor past its view", withDoc([](GltfWriter& w) { w.Doc["accessors"][0]["count"] = 400; }),
         "run past the end"},
        {"view past its buffer", withDoc([](GltfWriter& w) { w.Doc["bufferViews"][1]["byteLength"] = 4000; }),
         "runs past the end of the buffer"},
        {"missing accessor",
         withDoc([](GltfWriter& w) { w.Doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 42; }),
         "NORMAL names accessor 42, which does not exist"},
        {"no positions",
         withDoc([](GltfWriter& w) { w.Doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }),
         "has no POSITION"},
        {"lines", withDoc([](GltfWriter& w) { w.Doc["meshes"][0]["primitives"][0]["mode"] = 1; }),
         "not made of triangles"},
        {"uv count differs", withDoc([](GltfWriter& w) {
             w.Doc["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = w.Floats({0, 0, 1, 1}, "VEC2");
         }),
         "TEXCOORD_0 has 2 elements for 4 vertices"},
        {"positions as scalars", withDoc([](GltfWriter& w) { w.Doc["accessors"][0]["type"] = "SCALAR"; }),
         "expected 3"},
        {"no meshes", withDoc([](GltfWriter& w) {
             w.Doc.erase("meshes");
             // The nodes go too, so that none is left naming a mesh that is gone and the missing
             // mesh is the fault that gets reported.
             w.Doc.erase("nodes");
         }),
         "holds no mesh"},
        {"skin joint missing",
         [] {
             GltfWriter w = SkinnedBar();
             // The bar has nodes 0 to 3, so the first joint is good and the second names nothing.
             w.Doc["skins"][0]["joints"] = {1, 9};
             return w.Text();
         },
         "names joint node 9"},
        {"joint index past the skin",
         [] {
             GltfWriter w = SkinnedBar();
             // Vertex 1's second joint becomes 5 while the skin has two. Let through, it would
             // read past the end of the bone matrices when the mesh is skinned.
             w.Doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] =
                 w.Joints({0, 0, 0, 0, 0, 5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
             return w.Text();
         },
         "names joint 5 of 2"},
        {"negative joint number",
         [] {
             GltfWriter w = SkinnedBar();
             // Here the joints are stored as floats. Converting a negative float to an unsigned
             // integer is undefined in C++, so the accessor is refused for its type and the values
             // are not converted.
             w.Doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] =
                 w.Floats({0, 0, 0, 0, -16512, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
             return w.Text();
         },
         "JOINTS_0 are not unsigned integers"},
        {"node tree too deep", withDoc([](GltfWriter& w) {
             w.Doc["nodes"] = nlohmann::json::array();
             // Builds a single chain in which node n has node n + 1 as its child. The leaf, node
             // 300, carries the mesh and is the skin's only joint, which puts it well beyond the
             // 256 levels allowed.
             for (int n = 0; n < 300; ++n)
                 w.Doc["nodes"].push_back({{"name", "N"}, {"children", {n + 1}}});
             w.Doc["nodes"].push_back({{"name", "Leaf"}, {"mesh", 0}, {"skin", 0}});
             w.Doc["skins"] = {{{"joints", {300}}}};
         }),
         "deeper than 256 levels"},
        {"outside buffer", withDoc([](GltfWriter& w) {
             // The address climbs two folders up from the Models folder that the loop below passes
             // in as the place for outside buffers.
             w.Doc["buffers"] = {{{"byteLength", 4}, {"uri", "../../x.bin"}}};
         }),
         "not a readable glTF file"},
    };
    for (const BadGltf& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // checks.
        std::string error;
        const std::string bytes = c.Bytes();
        auto mesh = Gltf::LoadMesh(bytes, "Models/Broken", "", mRoot / "Models", error);
        EXPECT_EQ(mesh, nullptr) << c.Name;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the resource name.
        EXPECT_EQ(error.rfind("Models/Broken: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
    }
    // A named mesh that is not in the file.
    std::string error;
    EXPECT_EQ(Gltf::LoadMesh(GltfWriter::Quad().Text(), "Models/Q", "Wheel", {}, error), nullptr);
    EXPECT_NE(error.find("no mesh named 'Wheel'"), std::string::npos);
}

TEST_F(LoaderTest, MissingAndBrokenResourcesLogAndLoadNothing) {
    // The JSON breaks off inside the meshes array, so the file exists but cannot be parsed.
    Write("Models/Broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Mesh>("Models/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("Models/Nothing: no mesh file"));
    EXPECT_EQ(Resources::Load<Mesh>("Models/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Models/Broken: not a readable glTF file"));
    EXPECT_EQ(Resources::Load<Mesh>("Primitives/Teapot"), nullptr);
    EXPECT_TRUE(log.Contains("Primitives/Teapot: there is no primitive"));
    // A known primitive loads through the same prefix, so Teapot was refused for its name and not
    // because of the path.
    EXPECT_NE(Resources::Load<Mesh>("Primitives/Capsule"), nullptr);

    // A .gltf may keep its buffer in a file beside it, but not anywhere else.
    GltfWriter quad = GltfWriter::Quad();
    const std::string bin = [&] {
        const std::string glb = quad.Binary();
        uint32_t jsonLength;
        std::memcpy(&jsonLength, glb.data() + 12, 4);
        // A binary glTF is a 12-byte header, an 8-byte chunk header, the JSON, another 8-byte
        // chunk header and then the buffer. With 100 bytes of JSON the buffer starts at 12 + 8 +
        // 100 + 8 = 128. The JSON length is the first field of its chunk header, at byte 12, and
        // is copied out because the characters need not be aligned for a uint32_t.
        return glb.substr(12 + 8 + jsonLength + 8);
    }();
    Write("Models/Ext.bin", bin);
    // The same good bytes, one folder above Models. The file exists and is the right size, so
    // Escape can be refused only for where it points.
    Write("Secret.bin", bin);
    quad.Doc["buffers"] = {{{"byteLength", bin.size()}, {"uri", "Ext.bin"}}};
    Write("Models/Ext.gltf", quad.Text());
    quad.Doc["buffers"] = {{{"byteLength", bin.size()}, {"uri", "../Secret.bin"}}};
    Write("Models/Escape.gltf", quad.Text());
    auto external = Resources::Load<Mesh>("Models/Ext");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->vertexCount(), 4);
    EXPECT_EQ(Resources::Load<Mesh>("Models/Escape"), nullptr);
    EXPECT_TRUE(log.Contains("Models/Escape: not a readable glTF file"));
}

// One faulty asset text. All the fragments must appear in the error, in no particular order:
// usually the asset's path, the field and the offending value.
struct BadAsset {
    const char* Text;
    Strings Fragments;
};

TEST_F(LoaderTest, BrokenMaterialsAndProfilesAreRefusedWithTheirFault) {
    WriteTexture("Textures/White.bmp");
    // A field that does not exist, such as the misspelt 'colour', is an error and is not skipped,
    // so a typing mistake in content cannot pass unnoticed.
    const BadAsset materials[] = {
        {R"({"shader": "Glow"})", {"Materials/M", "field 'shader'", "no shader named 'Glow'"}},
        {R"({"mainTexture": "Textures/Missing"})",
         {"Materials/M", "field 'mainTexture'", "'Textures/Missing'"}},
        {R"({"colour": [1, 1, 1]})", {"Materials/M", "field 'colour'", "no field"}},
        {R"({"blendMode": "Shiny"})", {"Materials/M", "field 'blendMode'", "'Shiny'"}},
        {R"({"stencil": {"reference": 300}})", {"Materials/M", "field 'stencil'", "0..255"}},
        {R"({"alphaCutoff": 2})", {"Materials/M", "field 'alphaCutoff'"}},
        {R"({"shader": )", {"Materials/M", "not valid JSON"}},
        {R"([1, 2])", {"Materials/M", "expected a Material object"}},
    };
    for (const BadAsset& c : materials) {
        SCOPED_TRACE(c.Text);
        std::string error;
        EXPECT_EQ(Material::FromJson(c.Text, "Materials/M", error), nullptr);
        for (const std::string& f : c.Fragments)
            EXPECT_NE(error.find(f), std::string::npos) << error;
    }
    // Faults inside an effect are named as effect and field together, such as
    // LensDistortion.centre, because several effects share field names like intensity.
    const BadAsset profiles[] = {
        {R"({"Bloom": {"intensity": 1}})", {"PostProcessing/P", "no post-processing effect named 'Bloom'"}},
        {R"({"ChromaticAberration": {"intensity": 2}})",
         {"PostProcessing/P", "ChromaticAberration.intensity"}},
        {R"({"LensDistortion": {"intensity": -150}})", {"PostProcessing/P", "LensDistortion.intensity"}},
        {R"({"LensDistortion": {"centre": [0, 0]}})", {"PostProcessing/P", "field 'LensDistortion.centre'"}},
        {R"({"Vignette": {"intensity": "lots"}})", {"PostProcessing/P", "field 'Vignette.intensity'"}},
        {R"(nope)", {"PostProcessing/P", "JSON object of effects"}},
    };
    for (const BadAsset& c : profiles) {
        SCOPED_TRACE(c.Text);
        std::string error;
        EXPECT_EQ(PostProcessProfile::FromJson(c.Text, "PostProcessing/P", error), nullptr);
        for (const std::string& f : c.Fragments)
            EXPECT_NE(error.find(f), std::string::npos) << error;
    }
    // Through Resources the fault is logged and a template naming the asset does not load.
    Write("Materials/Bad.json", R"({"shader": "Glow"})");
    Write("Prefabs/UsesBad.json",
          R"({"name": "X", "components": [{"type": "MeshRenderer", "material": "Materials/Bad"}]})");
    LogCapture log;
    // Two messages are expected: the material's own fault, and one naming the template that could
    // not load because of it.
    EXPECT_EQ(Resources::Load<Template>("Prefabs/UsesBad"), nullptr);
    EXPECT_TRUE(log.Contains("Materials/Bad: field 'shader': there is no shader named 'Glow'"));
    EXPECT_TRUE(log.Contains("Prefabs/UsesBad"));
}

// Seeded mutations of valid files: whatever comes back is either refused or a consistent mesh.
TEST_F(LoaderTest, FuzzedFilesNeverCrashOrYieldBrokenMeshes) {
    // The fixed seed makes a build repeat the same mutations on each run, so the round number in a
    // failure is enough to find the input again.
    std::mt19937 rng(20261225u);
    const std::string seeds[] = {SkinnedBar().Binary(), GltfWriter::Quad().Binary(), SkinnedBar().Text()};
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seeds[static_cast<size_t>(round) % 3];
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Truncation can cut at position 0 and leave nothing. The loop has to stop then, since
        // taking a remainder by a size of zero is undefined.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 4) {
            case 0:
                bytes[at] = static_cast<char>(rng());
                break;
            case 1:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
                break;
            case 2:
                // Drops everything from this position on, as an interrupted write would.
                bytes.resize(at);
                break;
            default:
                // Inserts one to eight copies of a byte, which shifts all that follows and puts it
                // out of step with the lengths and offsets stored in the file.
                bytes.insert(at, 1 + rng() % 8, static_cast<char>(rng()));
                break;
            }
        }
        std::string error;
        auto mesh = Gltf::LoadMesh(bytes, "Fuzz.glb", "", {}, error);
        if (mesh != nullptr) {
            ++accepted;
            // An accepted file may differ from its seed, so no particular content is expected,
            // only a mesh that agrees with itself.
            ASSERT_EQ(mesh->Validate(), "") << "round " << round;
        } else {
            ASSERT_EQ(error.rfind("Fuzz.glb: ", 0), 0u) << error;
        }
    }
    // Byte flips inside the buffers leave many files valid: the fuzz reaches the mesh builder.
    EXPECT_GT(accepted, 0);

    // Random bytes rarely get past the JSON parser, so also change the numbers the loader trusts
    // least (indices of accessors, views, nodes; counts, offsets, strides) to hostile values.
    const GltfWriter bar = SkinnedBar();
    // Paths to the whole numbers in the document. They stay valid in each round's copy because a
    // number is only ever replaced by another number, which leaves the document's shape alone.
    std::vector<nlohmann::json::json_pointer> numbers;
    // A lambda cannot call itself by name, so it receives itself as its first argument. The return
    // type is spelled out because the recursive calls need it before it could be deduced.
    const auto collect = [&](auto& pSelf, const nlohmann::json& pNode,
                             const nlohmann::json::json_pointer& pAt) -> void {
        if (pNode.is_number_integer()) numbers.push_back(pAt);
        if (pNode.is_object())
            for (const auto& [key, value] : pNode.items())
                pSelf(pSelf, value, pAt / key);
        if (pNode.is_array())
            for (size_t i = 0; i < pNode.size(); ++i)
                pSelf(pSelf, pNode[i], pAt / i);
    };
    collect(collect, bar.Doc, nlohmann::json::json_pointer());
    // Besides small and negative values, the list ends with 2^31 - 1, 2^32 - 1 and 2^53 - 1, which
    // overflow 32-bit sums and products of counts, strides and offsets unless these are computed
    // in a wider type.
    const int64_t hostile[] = {
        -1, 0, 1, 2, 3, 7, 64, 1000, 65535, 2147483647, 4294967295LL, 9007199254740991LL};
    for (int round = 0; round < 2000; ++round) {
        GltfWriter w = bar;
        // The bound is drawn afresh at each test, so a round makes one to three changes: the first
        // in any case, a second when the draw gives 1 or 2, a third when it then gives 2.
        for (int e = 0; e < 1 + static_cast<int>(rng() % 3); ++e)
            w.Doc[numbers[rng() % numbers.size()]] = hostile[rng() % std::size(hostile)];
        std::string error;
        // Even rounds go through the text form and odd ones through the binary form, so both
        // containers meet the hostile numbers.
        const std::string bytes = round % 2 == 0 ? w.Text() : w.Binary();
        auto mesh = Gltf::LoadMesh(bytes, "Fuzz.glb", "", {}, error);
        if (mesh != nullptr) {
            ASSERT_EQ(mesh->Validate(), "") << "round " << round;
        } else {
            ASSERT_EQ(error.rfind("Fuzz.glb: ", 0), 0u) << error;
        }
        // The prefab writer walks the same hostile node tree.
        if (Gltf::PrefabJson(bytes, "Fuzz.glb", "Models/Fuzz", {}, error).is_null()) {
            ASSERT_EQ(error.rfind("Fuzz.glb: ", 0), 0u) << error;
        }
    }

    const std::string material =
        R"({"shader": "Standard", "color": [1, 0.5, 0, 1], "mainTexture": "Textures/White", "blendMode": "Cutout",
            "renderQueue": 2450, "stencil": {"enabled": true, "reference": 2, "compare": "Equal", "pass": "Keep"}})";
    // The texture must exist, or the rounds that leave its name intact would all be refused for a
    // missing file and tell little about the other fields.
    WriteTexture("Textures/White.bmp");
    for (int round = 0; round < 1000; ++round) {
        std::string text = material;
        const int edits = 1 + static_cast<int>(rng() % 3);
        // Characters are overwritten in place, so the text keeps its length. The 29 replacements
        // are mostly JSON punctuation, digits and letters of its keywords, which keeps many
        // results close to valid JSON; the divisor must match the length of that set.
        for (int e = 0; e < edits; ++e)
            text[rng() % text.size()] = "{}[]\":,0123456789aeElnrstu -."[rng() % 29];
        std::string error;
        auto parsed = Material::FromJson(text, "Materials/Fuzz", error);
        // A mutation can leave the material valid, so success is accepted and only a refusal is
        // checked for the asset's name.
        if (parsed == nullptr) {
            ASSERT_EQ(error.rfind("Materials/Fuzz", 0), 0u) << error;
        }
    }
}

} // namespace
} // namespace rk::test
