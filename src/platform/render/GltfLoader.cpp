/*
 * Turns glTF files, text or binary, into meshes and into JSON templates of their node hierarchy,
 * both in the left-handed frame with Z mirrored. Each load parses the bytes first, with outside
 * buffers confined to the model's folder. A mesh load then merges the primitives of one mesh into
 * shared vertex arrays and adds bone paths and bind poses when a node gives it a skin; a template
 * load checks the node tree and writes it out recursively. The checks share one error string that
 * the entry points prefix with the file's name. Node and mesh names must be formed alike on both
 * paths, since templates refer to meshes and bones by name.
 */
#include "platform/render/GltfLoader.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Primitives.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace rk::Gltf {

namespace {

// External files named by a .gltf are read only below the folder of the file itself, so content cannot
// reach outside the content folder through a buffer URI.
struct FsSandbox {
    // The folder that outside files must lie in; when it is empty, InsideSandbox refuses every
    // path.
    std::filesystem::path Base;
};

// Sets pOut only on success. With base "Models", the path "Models/a.bin" passes as "a.bin", while
// "Other/a.bin" becomes "../Other/a.bin" and is refused, as is a ".." further inside the path.
bool InsideSandbox(const std::string& pPath, const FsSandbox& pBox, std::filesystem::path& pOut) {
    if (pBox.Base.empty()) return false;
    const std::filesystem::path relative = std::filesystem::path(pPath).lexically_relative(pBox.Base);
    if (relative.empty() || relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    pOut = pBox.Base / relative;
    return true;
}

// The path is checked before the disk is asked, so a file outside the folder looks like a missing
// one. The error code overload keeps a file system error from throwing.
bool SandboxFileExists(const std::string& pPath, void* pUser) {
    std::filesystem::path file;
    std::error_code ec;
    return InsideSandbox(pPath, *static_cast<FsSandbox*>(pUser), file) &&
           std::filesystem::is_regular_file(file, ec);
}

// Returns the path as it stands, so no home folder or environment variable in a URI is expanded.
std::string SandboxExpand(const std::string& pPath, void*) {
    return pPath;
}

// Checks the path again by itself rather than relying on an earlier SandboxFileExists call.
// Problems are appended to pErr because the parser may already have text there.
bool SandboxRead(std::vector<unsigned char>* pOut, std::string* pErr, const std::string& pPath, void* pUser) {
    std::filesystem::path file;
    if (!InsideSandbox(pPath, *static_cast<FsSandbox*>(pUser), file)) {
        if (pErr != nullptr) *pErr += "the buffer '" + pPath + "' lies outside the model's folder";
        return false;
    }
    auto text = Resources::ReadFile(file);
    if (!text) {
        if (pErr != nullptr) *pErr += "the buffer '" + pPath + "' cannot be read";
        return false;
    }
    pOut->assign(text->begin(), text->end());
    return true;
}

// Loading has nothing to write, so each write request is refused.
bool SandboxWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Images are the GL backend's business (materials name textures through Resources), so the loader
// skips decoding them: that also keeps image decoders out of reach of broken mesh files.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success lets the parse go on; false would count as a failed image and fail the
    // file.
    return true;
}

// Widens one stored number to double, which holds each of these types exactly, 32-bit indices
// included. Normalized integers are scaled to 0..1 or -1..1.
double ReadComponent(const unsigned char* pData, int pType, bool pNormalized) {
    switch (pType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<int8_t>(*pData);
        // The signed range has one more step below zero than above: -128 / 127 is about -1.008, so
        // it is clamped to -1.
        return pNormalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return pNormalized ? *pData / 255.0 : *pData;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        // Copying the bytes avoids a misaligned read, since an element may start at any byte
        // offset.
        std::memcpy(&v, pData, sizeof v);
        return pNormalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, pData, sizeof v);
        return pNormalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, pData, sizeof v);
        return v;
    }
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, pData, sizeof v);
        return v;
    }
    default:
        return 0.0;
    }
}

// Reads accessors out of the parsed model with every index and byte range checked, and holds the
// error text for the whole load. It borrows the model and the string, so both must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& pModel, std::string& pError) : mModel(pModel), mError(pError) {}

    /// Reads an accessor of pComponents values per element into pOut (count * pComponents doubles).
    bool Read(int pAccessor, int pComponents, std::vector<double>& pOut, const std::string& pWhat) {
        if (pAccessor < 0 || static_cast<size_t>(pAccessor) >= mModel.accessors.size())
            return Fail(pWhat + " names accessor " + std::to_string(pAccessor) + ", which does not exist");
        const tinygltf::Accessor& a = mModel.accessors[static_cast<size_t>(pAccessor)];
        if (a.sparse.isSparse) return Fail(pWhat + " uses a sparse accessor, which is not supported");
        // A type the library does not know yields a count that matches no caller's pComponents, so
        // it fails the comparison below.
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (components != pComponents)
            return Fail(pWhat + " has " + std::to_string(components) + " components per element, expected " +
                        std::to_string(pComponents));
        const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (componentSize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE)
            return Fail(pWhat + " has an unknown component type " + std::to_string(a.componentType));
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= mModel.bufferViews.size())
            return Fail(pWhat + " has no buffer view");
        const tinygltf::BufferView& view = mModel.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= mModel.buffers.size())
            return Fail(pWhat + " names a buffer that does not exist");
        const std::vector<unsigned char>& data = mModel.buffers[static_cast<size_t>(view.buffer)].data;
        // The offset is tested first, so the subtraction after it cannot wrap below zero.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return Fail(pWhat + ": its buffer view runs past the end of the buffer (truncated file?)");
        const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
        // A stride of zero means tightly packed: three floats then step by 12 bytes.
        const size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
        if (stride < elementSize) return Fail(pWhat + ": its byte stride is smaller than one element");
        pOut.clear();
        // An empty accessor succeeds with an empty pOut; callers that need elements compare the
        // count themselves.
        if (a.count == 0) return true;
        // The division comes first so that a huge count cannot overflow the multiplication after
        // it. With 36 bytes left and 12-byte elements, a count of 3 needs 2 * 12 + 12 = 36 and
        // fits; a count of 4 needs 48 and fails. The last element needs only its own size, not a
        // full stride.
        if (a.byteOffset > view.byteLength || (a.count - 1) > (view.byteLength - a.byteOffset) / stride ||
            (a.count - 1) * stride + elementSize > view.byteLength - a.byteOffset)
            return Fail(pWhat + ": " + std::to_string(a.count) +
                        " elements run past the end of their buffer view");
        const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
        // Sized only after the range check, so a false count in the file cannot ask for more
        // memory than its data justifies.
        pOut.resize(a.count * static_cast<size_t>(components));
        for (size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < components; ++c)
                pOut[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    ReadComponent(base + i * stride + static_cast<size_t>(c * componentSize), a.componentType,
                                  a.normalized);
        return true;
    }

    // Does no range check: call it only after Read has succeeded on the same accessor.
    int ComponentType(int pAccessor) const {
        return mModel.accessors[static_cast<size_t>(pAccessor)].componentType;
    }

    // Replaces the error text and returns false, so a check can report and leave in one return
    // statement.
    bool Fail(const std::string& pProblem) const {
        mError = pProblem;
        return false;
    }

private:
    const tinygltf::Model& mModel;
    std::string& mError;
};

// glTF is right-handed with +Z towards the viewer; mirroring Z gives the transforms' left-handed frame.
constexpr glm::mat4 MIRROR_Z = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};

// An unnamed node 7 is called "node7". Bone paths and template object names both come from here,
// which is what makes the paths match the objects.
std::string NodeName(const tinygltf::Model& pModel, int pNode) {
    const std::string& name = pModel.nodes[static_cast<size_t>(pNode)].name;
    return name.empty() ? "node" + std::to_string(pNode) : name;
}

// The file's node hierarchy, checked to be a forest: every child index exists and has one parent.
class NodeTree {
public:
    /// Deeper than any skeleton or scene a modelling tool exports.
    static constexpr size_t MAX_DEPTH = 256;

    // Build must succeed before the other methods are used: they index mParent, which is empty
    // until then.
    NodeTree(const tinygltf::Model& pModel, Reader& pReader) : mModel(pModel), mReader(pReader) {}

    bool Build() {
        const size_t count = mModel.nodes.size();
        // A parent of -1 marks a top node.
        mParent.assign(count, -1);
        for (size_t n = 0; n < count; ++n)
            for (int child : mModel.nodes[n].children) {
                // Refuses a child that is out of range, already has a parent, or is the node
                // itself. One parent per node also means the recursive walk writes each node once.
                if (child < 0 || static_cast<size_t>(child) >= count ||
                    mParent[static_cast<size_t>(child)] != -1 || child == static_cast<int>(n))
                    return mReader.Fail("node " + std::to_string(n) + " has a child that is no tree node");
                mParent[static_cast<size_t>(child)] = static_cast<int>(n);
            }
        std::vector<int> chain;
        for (size_t n = 0; n < count; ++n) {
            // The check above lets a loop through: when A holds B and B holds A, each has exactly
            // one parent. Following the parents upwards finds it.
            if (!Chain(static_cast<int>(n), chain)) return mReader.Fail("the node tree has a cycle");
            // Walks over the tree recurse; a hostile file must not be able to exhaust the stack.
            if (chain.size() > MAX_DEPTH)
                return mReader.Fail("the node tree is deeper than " + std::to_string(MAX_DEPTH) + " levels");
        }
        return true;
    }

    // The parent's index, or -1 for a top node; pNode must be a valid index.
    int Parent(int pNode) const { return mParent[static_cast<size_t>(pNode)]; }

    /// The node and its ancestors, itself first; false on a cycle (bounded by the node count).
    bool Chain(int pNode, std::vector<int>& pChain) const {
        pChain.clear();
        // A sound chain holds at most as many entries as there are nodes. Two nodes in a loop stop
        // after the third entry, and 3 > 2 reports the cycle. A pNode of -1 gives an empty chain
        // and true.
        for (int n = pNode; n >= 0 && pChain.size() <= mParent.size(); n = mParent[static_cast<size_t>(n)])
            pChain.push_back(n);
        return pChain.size() <= mParent.size();
    }

    /// The path of names from below pAncestor down to pNode ("" when they are the same; from the top
    /// of the tree when pAncestor is -1); false when pNode is not below pAncestor.
    bool PathBelow(int pAncestor, int pNode, std::string& pPath) const {
        std::vector<int> chain;
        Chain(pNode, chain);
        pPath.clear();
        // The chain runs upwards, so each name goes in front: "Hand", then "Arm/Hand", then
        // "Spine/Arm/Hand". With pAncestor -1 no entry matches and the path reaches the top node.
        for (int n : chain) {
            if (n == pAncestor) return true;
            pPath = pPath.empty() ? NodeName(mModel, n) : NodeName(mModel, n) + "/" + pPath;
        }
        return pAncestor < 0;
    }

    /// A skin's skeleton root: the file's, or the deepest node above (or at) every joint (-1: none).
    int SkeletonRoot(const tinygltf::Skin& pSkin) const {
        // The file's choice is taken without checking that it lies above the joints; ReadSkin
        // finds that out when it builds the bone paths.
        if (pSkin.skeleton >= 0 && static_cast<size_t>(pSkin.skeleton) < mParent.size())
            return pSkin.skeleton;
        std::vector<int> common, other;
        // Reads the first joint unchecked, so CheckSkin must have passed before.
        Chain(pSkin.joints[0], common);
        for (int joint : pSkin.joints) {
            Chain(joint, other);
            // Keeps the ancestors that the joints seen so far share. Chains Hand, Arm, Spine and
            // Head, Spine leave just Spine.
            std::erase_if(common,
                          [&](int n) { return std::find(other.begin(), other.end(), n) == other.end(); });
        }
        // Chains list the nearest node first and erasing keeps that order, so the front is the
        // deepest shared node. Joints under separate top nodes share none and give -1.
        return common.empty() ? -1 : common.front();
    }

    /// Checks a skin's joints exist; false (with the error set) when one does not.
    bool CheckSkin(int pSkin) const {
        const tinygltf::Skin& skin = mModel.skins[static_cast<size_t>(pSkin)];
        const std::string what = "skin " + std::to_string(pSkin);
        if (skin.joints.empty()) return mReader.Fail(what + " has no joints");
        for (int joint : skin.joints)
            if (joint < 0 || static_cast<size_t>(joint) >= mParent.size())
                return mReader.Fail(what + " names joint node " + std::to_string(joint) +
                                    ", which does not exist");
        return true;
    }

private:
    const tinygltf::Model& mModel;
    Reader& mReader;
    std::vector<int> mParent;
};

// Fills pMesh's bone paths and bind poses, one of each per joint in the skin's order. The
// vertices' joint numbers index that order, so it must not be sorted or thinned out.
bool ReadSkin(const tinygltf::Model& pModel, int pSkin, Reader& pReader, Mesh& pMesh) {
    const tinygltf::Skin& skin = pModel.skins[static_cast<size_t>(pSkin)];
    const std::string what = "skin " + std::to_string(pSkin);
    NodeTree tree(pModel, pReader);
    if (!tree.Build() || !tree.CheckSkin(pSkin)) return false;
    // A root of -1 is valid here: the bone paths then start at the top nodes, and PrefabJson
    // points rootBone at the model's own root object to match.
    const int root = tree.SkeletonRoot(skin);
    for (int joint : skin.joints) {
        std::string path;
        if (!tree.PathBelow(root, joint, path))
            return pReader.Fail(what + ": joint " + NodeName(pModel, joint) + " is not below its skeleton");
        // A joint that is the skeleton root itself gets an empty path.
        pMesh.bonePaths.push_back(path);
    }

    // Identity matrices stand when the file gives no inverse bind matrices, as glTF defines.
    pMesh.bindposes.assign(skin.joints.size(), glm::mat4(1.f));
    if (skin.inverseBindMatrices >= 0) {
        std::vector<double> m;
        if (!pReader.Read(skin.inverseBindMatrices, 16, m, what + " inverse bind matrices")) return false;
        // Spare matrices are tolerated and ignored; too few would leave joints without a bind
        // pose.
        if (m.size() / 16 < skin.joints.size())
            return pReader.Fail(what + " has fewer inverse bind matrices than joints");
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            glm::mat4 ibm;
            for (int k = 0; k < 16; ++k) {
                if (!std::isfinite(m[j * 16 + static_cast<size_t>(k)]))
                    return pReader.Fail(what + " has an inverse bind matrix that is not a number");
                // Both glTF and glm store matrices column by column, so the 16 numbers copy
                // straight across.
                glm::value_ptr(ibm)[k] = static_cast<float>(m[j * 16 + static_cast<size_t>(k)]);
            }
            // Mirrors on both sides, because the matrix takes mirrored points in and must give
            // mirrored points out. A translation of (1, 2, 3) becomes (1, 2, -3).
            pMesh.bindposes[j] = MIRROR_Z * ibm * MIRROR_Z;
        }
    }
    return true;
}

// Appends the primitives one after another to the same vertex and index arrays, each as its own
// submesh. On failure pMesh is left half filled, so the caller must drop it.
bool BuildMesh(const tinygltf::Model& pModel, int pMeshIndex, Reader& pReader, Mesh& pMesh) {
    const tinygltf::Mesh& source = pModel.meshes[static_cast<size_t>(pMeshIndex)];
    // The fallback name must stay the same as MeshName's, by which resource paths find the mesh.
    pMesh.name = source.name.empty() ? "mesh" + std::to_string(pMeshIndex) : source.name;
    // The first node that shows this mesh with a skin decides the skin. Without one, joint and
    // weight attributes are not read at all.
    int skinIndex = -1;
    for (const tinygltf::Node& node : pModel.nodes)
        if (node.mesh == pMeshIndex && node.skin >= 0) {
            if (static_cast<size_t>(node.skin) >= pModel.skins.size())
                return pReader.Fail("a node names skin " + std::to_string(node.skin) +
                                    ", which does not exist");
            skinIndex = node.skin;
            break;
        }
    if (skinIndex >= 0 && !ReadSkin(pModel, skinIndex, pReader, pMesh)) return false;

    bool anyNormals = false, allNormals = true, anyColors = false, anyUv = false;
    std::vector<double> values;
    for (size_t p = 0; p < source.primitives.size(); ++p) {
        const tinygltf::Primitive& prim = source.primitives[p];
        const std::string what = "mesh '" + pMesh.name + "' primitive " + std::to_string(p);
        // A mode of -1 means the file left it out, and glTF's default is triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            return pReader.Fail(what + " is not made of triangles (mode " + std::to_string(prim.mode) + ")");
        auto attribute = [&](const char* pName) {
            auto it = prim.attributes.find(pName);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION");
        if (position < 0) return pReader.Fail(what + " has no POSITION");
        if (!pReader.Read(position, 3, values, what + " POSITION")) return false;
        // Where this primitive's vertices begin in the merged arrays. After a primitive of 24
        // vertices, first is 24 and the file's index 5 becomes 29.
        const size_t first = pMesh.vertices.size();
        const size_t count = values.size() / 3;
        // Keeps first + count within 32 bits, so the index casts below lose nothing.
        if (count > std::numeric_limits<uint32_t>::max() - first)
            return pReader.Fail(what + " has too many vertices");
        // Positions are copied out at once because the reads that follow reuse values. Z is
        // negated for the left-handed frame, as are the normals below.
        for (size_t i = 0; i < count; ++i)
            pMesh.vertices.emplace_back(values[i * 3], values[i * 3 + 1], -values[i * 3 + 2]);

        // Returns 1 when the attribute was read, 0 when the primitive lacks it and -1 on failure
        // with the error already set. An element count that differs from the positions is a
        // failure, since the arrays run in parallel.
        auto readInto = [&](const char* pName, int pComponents, auto pStore) -> int {
            const int accessor = attribute(pName);
            if (accessor < 0) return 0;
            if (!pReader.Read(accessor, pComponents, values, what + " " + pName)) return -1;
            if (values.size() / static_cast<size_t>(pComponents) != count) {
                pReader.Fail(what + " " + pName + " has " + std::to_string(values.size() / pComponents) +
                             " elements for " + std::to_string(count) + " vertices");
                return -1;
            }
            for (size_t i = 0; i < count; ++i)
                pStore(&values[i * static_cast<size_t>(pComponents)]);
            return 1;
        };
        // Attributes a primitive lacks are filled so every array keeps one entry per vertex.
        pMesh.normals.resize(first);
        const int normals =
            readInto("NORMAL", 3, [&](const double* v) { pMesh.normals.emplace_back(v[0], v[1], -v[2]); });
        if (normals < 0) return false;
        anyNormals |= normals > 0;
        allNormals &= normals > 0;
        // The zero normal is a marker: the pass after the loop replaces it with one computed from
        // the faces.
        if (normals == 0) pMesh.normals.resize(first + count, glm::vec3(0.f));

        pMesh.uv.resize(first);
        // Flips V, since glTF counts it from the top of the image: 0.25 becomes 0.75.
        const int uv =
            readInto("TEXCOORD_0", 2, [&](const double* v) { pMesh.uv.emplace_back(v[0], 1.0 - v[1]); });
        if (uv < 0) return false;
        anyUv |= uv > 0;
        if (uv == 0) pMesh.uv.resize(first + count, glm::vec2(0.f));

        pMesh.colors.resize(first);
        const int colorAccessor = attribute("COLOR_0");
        // Colours may have three or four components, and Read wants the exact number. An accessor
        // out of range falls to 4 here and is then reported by Read.
        const int colorComponents =
            colorAccessor >= 0 && static_cast<size_t>(colorAccessor) < pModel.accessors.size() &&
                    pModel.accessors[static_cast<size_t>(colorAccessor)].type == TINYGLTF_TYPE_VEC3
                ? 3
                : 4;
        const int colors = readInto("COLOR_0", colorComponents, [&](const double* v) {
            // A colour without alpha is made opaque.
            pMesh.colors.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]),
                                    static_cast<float>(v[2]),
                                    colorComponents == 4 ? static_cast<float>(v[3]) : 1.f});
        });
        if (colors < 0) return false;
        anyColors |= colors > 0;
        // White leaves the material's colour unchanged when multiplied, so primitives without
        // colours can share the array with ones that have them.
        if (colors == 0) pMesh.colors.resize(first + count, Color::White());

        if (skinIndex >= 0) {
            pMesh.boneIndices.resize(first);
            pMesh.boneWeights.resize(first);
            // Joint numbers come as unsigned bytes or shorts; a file may still give signed, normalized or
            // float ones, whose negative or huge values have no joint and no unsigned form.
            bool jointsUsable = true;
            // The callback cannot stop the read, so it raises a flag that is checked afterwards.
            // Writing the range test as a negation also catches NaN, which fails every comparison.
            const int joints = readInto("JOINTS_0", 4, [&](const double* v) {
                glm::uvec4 joint(0);
                for (int k = 0; k < 4; ++k) {
                    if (!(v[k] >= 0.0 && v[k] <= 65535.0 && v[k] == std::floor(v[k])))
                        jointsUsable = false;
                    else
                        joint[k] = static_cast<uint32_t>(v[k]);
                }
                pMesh.boneIndices.push_back(joint);
            });
            if (joints < 0) return false;
            if (!jointsUsable) return pReader.Fail(what + " JOINTS_0 are not unsigned integers");
            const int weights = readInto("WEIGHTS_0", 4, [&](const double* v) {
                glm::vec4 w(v[0], v[1], v[2], v[3]);
                // Weights 0.5, 0.3, 0.1 and 0.1 sum to about 1 and barely change; 2, 1, 1 and 0
                // become 0.5, 0.25, 0.25 and 0.
                const float sum = w.x + w.y + w.z + w.w;
                // Exporters leave rounding error in the sums; shaders expect exactly one. A vertex with
                // no weight at all would collapse to the origin on the GPU, so it follows its first joint.
                pMesh.boneWeights.push_back(sum > 0.f && std::isfinite(sum) ? w / sum
                                                                            : glm::vec4(1, 0, 0, 0));
            });
            if (weights < 0) return false;
            if (joints == 0 || weights == 0) {
                // A primitive without weights follows the first joint.
                pMesh.boneIndices.resize(first + count, glm::uvec4(0));
                // Resizing leaves entries that were read as they are. With joints but no weights,
                // each vertex follows the first joint it lists; with weights but no joints, all
                // its weight falls on joint 0.
                pMesh.boneWeights.resize(first + count, glm::vec4(1, 0, 0, 0));
            }
        }

        SubMesh sub;
        sub.indexStart = static_cast<uint32_t>(pMesh.indices.size());
        // The slot is the primitive's position in the mesh, so a renderer's material list follows
        // the file's primitive order.
        sub.materialSlot = static_cast<int>(p);
        if (prim.indices >= 0) {
            if (!pReader.Read(prim.indices, 1, values, what + " indices")) return false;
            // Read accepts floats and signed numbers too, so the stored type is checked separately
            // for indices.
            const int type = pReader.ComponentType(prim.indices);
            if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                return pReader.Fail(what + " indices are not unsigned integers");
            // The range is tested against this primitive's own count, before first is added;
            // otherwise an index could land in a neighbouring primitive's vertices.
            for (double v : values) {
                if (v >= static_cast<double>(count))
                    return pReader.Fail(what + " index " + std::to_string(static_cast<uint64_t>(v)) +
                                        " is out of range for " + std::to_string(count) + " vertices");
                pMesh.indices.push_back(static_cast<uint32_t>(first + static_cast<size_t>(v)));
            }
        } else {
            // Without indices the vertices are used in order, three to a triangle.
            for (size_t i = 0; i < count; ++i)
                pMesh.indices.push_back(static_cast<uint32_t>(first + i));
        }
        // The mirror and the change of handedness cancel on screen, so glTF's counter-clockwise
        // front faces stay counter-clockwise: swap two corners to make them clockwise.
        for (size_t t = sub.indexStart; t + 2 < pMesh.indices.size(); t += 3)
            std::swap(pMesh.indices[t + 1], pMesh.indices[t + 2]);
        sub.indexCount = static_cast<uint32_t>(pMesh.indices.size()) - sub.indexStart;
        // The swap above leaves an unfinished triangle alone: 7 indices turn two triangles, then 7
        // % 3 = 1 refuses the mesh here.
        if (sub.indexCount % 3 != 0)
            return pReader.Fail(what + " has " + std::to_string(sub.indexCount) +
                                " indices, not whole triangles");
        pMesh.subMeshes.push_back(sub);
    }
    if (pMesh.subMeshes.empty()) return pReader.Fail("mesh '" + pMesh.name + "' has no primitives");
    // When no primitive had the attribute, the array holds nothing but filler and is dropped.
    if (!anyUv) pMesh.uv.clear();
    if (!anyColors) pMesh.colors.clear();
    if (!anyNormals || !allNormals) {
        // Keep the file's normals where it gave them; fill the rest from the faces.
        const std::vector<glm::vec3> given = pMesh.normals;
        // This overwrites the normals, which is why the file's own are copied first and put back
        // wherever they are not zero.
        pMesh.RecalculateNormals();
        for (size_t i = 0; i < given.size(); ++i)
            if (given[i] != glm::vec3(0.f)) pMesh.normals[i] = given[i];
    }
    // Bounds and validation come last because they need the finished arrays. Validate answers with
    // an empty string when it finds no problem.
    pMesh.RecalculateBounds();
    if (std::string problem = pMesh.Validate(); !problem.empty())
        return pReader.Fail("mesh '" + pMesh.name + "': " + problem);
    return true;
}

} // namespace

namespace {

// Parses the file's JSON and buffers; false with pError naming the file when tinygltf refuses it.
bool ParseModel(std::string_view pBytes, const std::string& pFile, const std::filesystem::path& pBaseDir,
                tinygltf::Model& pModel, std::string& pError) {
    if (pBytes.empty()) {
        pError = pFile + ": the file is empty";
        return false;
    }
    // The parser takes the length as an unsigned int; a larger size would be cut short by the cast
    // below.
    if (pBytes.size() > std::numeric_limits<unsigned int>::max()) {
        pError = pFile + ": the file is too large";
        return false;
    }
    tinygltf::TinyGLTF loader;
    // The callbacks hold a pointer to this local, so it has to live until the load calls below
    // have returned.
    FsSandbox sandbox{pBaseDir};
    loader.SetFsCallbacks({SandboxFileExists, SandboxExpand, SandboxRead, SandboxWrite, &sandbox});
    loader.SetImageLoader(SkipImage, nullptr);
    std::string err, warn;
    // The format is told by the four leading bytes, not by the file extension.
    const bool binary = pBytes.size() >= 4 && pBytes.substr(0, 4) == "glTF";
    const auto length = static_cast<unsigned int>(pBytes.size());
    const std::string base = pBaseDir.string();
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&pModel, &err, &warn,
                                                  reinterpret_cast<const unsigned char*>(pBytes.data()),
                                                  length, base)
                    : loader.LoadASCIIFromString(&pModel, &err, &warn, pBytes.data(), length, base);
    } catch (const std::exception& e) {
        // The parser throws on some malformed JSON values; nothing may escape a load.
        err = e.what();
        ok = false;
    }
    if (!ok) {
        // Trims trailing newlines and spaces so that the message stays on one line when logged.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        pError = pFile + ": not a readable glTF file" + (err.empty() ? "" : ": " + err);
    }
    return ok;
}

// The name a mesh goes by in resource paths ("Models/Grunt#Body"): its own, or "mesh<N>" when unnamed.
std::string MeshName(const tinygltf::Model& pModel, size_t pMesh) {
    // Mesh 2 without a name is found as "mesh2".
    const std::string& name = pModel.meshes[pMesh].name;
    return name.empty() ? "mesh" + std::to_string(pMesh) : name;
}

// A node's local pose in the left-handed frame: translation and rotation mirrored in Z.
void NodePose(const tinygltf::Node& pNode, glm::vec3& pPosition, glm::quat& pRotation, glm::vec3& pScale) {
    glm::mat4 m(1.f);
    // A full matrix takes precedence; otherwise translation, rotation and scale are applied in
    // that order, each optional with an identity default.
    if (pNode.matrix.size() == 16) {
        for (int k = 0; k < 16; ++k)
            glm::value_ptr(m)[k] = static_cast<float>(pNode.matrix[static_cast<size_t>(k)]);
    } else {
        if (pNode.translation.size() == 3)
            m = glm::translate(m,
                               glm::vec3(pNode.translation[0], pNode.translation[1], pNode.translation[2]));
        // glTF stores a quaternion as x, y, z, w while glm's constructor takes w first, hence
        // index 3 in front.
        if (pNode.rotation.size() == 4)
            m *= glm::mat4_cast(
                glm::quat(static_cast<float>(pNode.rotation[3]), static_cast<float>(pNode.rotation[0]),
                          static_cast<float>(pNode.rotation[1]), static_cast<float>(pNode.rotation[2])));
        if (pNode.scale.size() == 3)
            m = glm::scale(m, glm::vec3(pNode.scale[0], pNode.scale[1], pNode.scale[2]));
    }
    // Mirroring on both sides negates the position's z and the rotation's x and y, and leaves a
    // plain scale as it was.
    m = MIRROR_Z * m * MIRROR_Z;
    glm::vec3 skew;
    glm::vec4 perspective;
    // A matrix that cannot be split up keeps its translation and gets no rotation and unit scale,
    // so no unset or non-finite rotation reaches the template.
    if (!glm::decompose(m, pScale, pRotation, pPosition, skew, perspective) || !std::isfinite(pRotation.w)) {
        pPosition = glm::vec3(m[3]);
        pRotation = glm::quat(1, 0, 0, 0);
        pScale = glm::vec3(1.f);
    }
}

} // namespace

// Returns null with pError set on failure. An empty pMeshName takes the file's first mesh; when
// several share a name, the first of them is taken.
std::shared_ptr<Mesh> LoadMesh(std::string_view pBytes, std::string_view pFile, std::string_view pMeshName,
                               const std::filesystem::path& pBaseDir, std::string& pError) {
    const std::string file(pFile);
    tinygltf::Model model;
    if (!ParseModel(pBytes, file, pBaseDir, model, pError)) return nullptr;
    int index = -1;
    for (size_t m = 0; m < model.meshes.size(); ++m)
        if (pMeshName.empty() || MeshName(model, m) == pMeshName) {
            index = static_cast<int>(m);
            break;
        }
    if (index < 0) {
        pError =
            file + (pMeshName.empty() ? std::string(": the file holds no mesh")
                                      : ": the file holds no mesh named '" + std::string(pMeshName) + "'");
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    std::string problem;
    Reader reader(model, problem);
    if (!BuildMesh(model, index, reader, *mesh)) {
        pError = file + ": " + problem;
        return nullptr;
    }
    return mesh;
}

// Returns a JSON null with pError set on failure, otherwise an object for the model with the
// file's top nodes as its children. Meshes are written as resource paths, not loaded here.
nlohmann::json PrefabJson(std::string_view pBytes, std::string_view pFile, std::string_view pResourcePath,
                          const std::filesystem::path& pBaseDir, std::string& pError) {
    const std::string file(pFile);
    tinygltf::Model model;
    if (!ParseModel(pBytes, file, pBaseDir, model, pError)) return nullptr;
    std::string problem;
    Reader reader(model, problem);
    NodeTree tree(model, reader);
    // The tree must be proven sound before anything walks it: the recursion in build ends only
    // because there are no cycles, and its depth is limited by MAX_DEPTH.
    if (!tree.Build()) {
        pError = file + ": " + problem;
        return nullptr;
    }
    // All skins are checked up front because build calls SkeletonRoot, which uses the joints
    // unchecked.
    for (size_t s = 0; s < model.skins.size(); ++s)
        if (!tree.CheckSkin(static_cast<int>(s))) {
            pError = file + ": " + problem;
            return nullptr;
        }
    const std::string resource(pResourcePath);

    // Relative reference from one node's object to another's, as template fields write them.
    auto relative = [&](int pFrom, int pTo) {
        std::vector<int> from, to;
        tree.Chain(pFrom, from);
        tree.Chain(pTo, to);
        std::string up;
        // Climbs from pFrom until a node has pTo below it, adding "../" for each step. From
        // Rig/Body to Rig/Hips/Spine, Body fails, then Rig matches and gives "../Hips/Spine".
        for (int n : from) {
            std::string down;
            if (tree.PathBelow(n, pTo, down)) return up + down;
            up += "../";
        }
        // No shared ancestor: the steps so far lead out to the model's root object and the path
        // goes down from there. With pTo -1 the path down is empty, so Rig/Body yields "../../",
        // the root object itself.
        std::string down;
        tree.PathBelow(-1, pTo, down);
        return up + down;
    };

    // A lambda cannot name itself, so it receives itself as pSelf to recurse into the children.
    auto build = [&](auto& pSelf, int pNode) -> nlohmann::json {
        const tinygltf::Node& node = model.nodes[static_cast<size_t>(pNode)];
        glm::vec3 position, scale;
        glm::quat rotation;
        NodePose(node, position, rotation, scale);
        nlohmann::json out = {{"name", NodeName(model, pNode)},
                              {"position", {position.x, position.y, position.z}},
                              {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                              {"scale", {scale.x, scale.y, scale.z}}};
        // A mesh index out of range leaves the node as a plain object without components.
        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < model.meshes.size()) {
            const std::string mesh = resource + "#" + MeshName(model, static_cast<size_t>(node.mesh));
            if (node.skin >= 0 && static_cast<size_t>(node.skin) < model.skins.size()) {
                const int root = tree.SkeletonRoot(model.skins[static_cast<size_t>(node.skin)]);
                nlohmann::json skinned = {{"type", "SkinnedMeshRenderer"}, {"mesh", mesh}};
                // A skeleton spread over several top nodes hangs from the model's own root object.
                skinned["rootBone"] = root >= 0 ? relative(pNode, root) : relative(pNode, -1);
                // The array is spelled out because a brace list with a single JSON value may be
                // taken as that value itself.
                out["components"] = nlohmann::json::array({skinned});
            } else {
                out["components"] = {{{"type", "MeshFilter"}, {"mesh", mesh}}, {{"type", "MeshRenderer"}}};
            }
        }
        // Indexing creates the "children" entry at the first child, so leaf nodes have none.
        for (int child : node.children)
            out["children"].push_back(pSelf(pSelf, child));
        return out;
    };

    nlohmann::json root = {{"name", std::filesystem::path(resource).filename().string()}};
    // Set before the loop so that a file without nodes still yields an empty list.
    root["children"] = nlohmann::json::array();
    // Starts from the nodes without a parent, whichever scene they belong to; the file's scene
    // lists are not consulted.
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (tree.Parent(static_cast<int>(n)) < 0)
            root["children"].push_back(build(build, static_cast<int>(n)));
    return root;
}

// Takes "Primitives/Cube" for a built-in shape, or a content path with an optional mesh name after
// "#". Each failure is logged and gives null.
std::shared_ptr<Mesh> LoadMeshResource(const std::string& pPath) {
    constexpr std::string_view PRIMITIVES = "Primitives/";
    if (pPath.rfind(PRIMITIVES, 0) == 0) {
        PrimitiveType type;
        if (!Primitives::TypeFromName(std::string_view(pPath).substr(PRIMITIVES.size()), type)) {
            Log::Errorf(
                "{}: there is no primitive of that name (Cube, Sphere, Capsule, Cylinder, Plane, Quad)",
                pPath);
            return nullptr;
        }
        return Primitives::Create(type);
    }
    const size_t hash = pPath.find('#');
    // "Models/Grunt#Body" splits into "Models/Grunt" and "Body". Without a "#", the position is
    // npos, so the whole path is the base and the empty mesh name picks the first mesh.
    const std::string base = pPath.substr(0, hash);
    const std::string meshName = hash == std::string::npos ? std::string() : pPath.substr(hash + 1);
    auto file = Resources::FindFile(base, {".glb", ".gltf"});
    if (!file) {
        Log::Errorf("{}: no mesh file ({}.glb or {}.gltf) in the content", pPath, base, base);
        return nullptr;
    }
    auto bytes = Resources::ReadFile(*file);
    if (!bytes) {
        Log::Errorf("{}: the mesh file cannot be read", pPath);
        return nullptr;
    }
    std::string error;
    // The model's own folder becomes the limit for its outside buffers. The resource path is
    // passed as the file name, so errors show the path that was asked for.
    auto mesh = LoadMesh(*bytes, pPath, meshName, file->parent_path(), error);
    if (mesh == nullptr) Log::Error(error);
    return mesh;
}

} // namespace rk::Gltf
