#pragma once

// Reads meshes from glTF 2.0 files (.gltf text with embedded or neighbouring buffers, or .glb).
// Every index, offset and count in the file is checked before it is used, so a broken or hostile
// file gives an error naming the file and the fault, and never a half-built mesh.

#include "platform/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rk::Gltf {

/// Builds one mesh of a glTF file held in memory: the mesh named pMeshName ("mesh<N>" for an unnamed
/// one), or the first one when pMeshName is empty. Each triangle primitive becomes a sub-mesh with its own
/// material slot; a skin on a node that uses the mesh gives joints, weights, bind poses and bone paths. pFile
/// names the file in errors; buffers outside the file are read only from below pBaseDir (none when it is
/// empty). Null with pError set when the file cannot give a sound mesh.
std::shared_ptr<Mesh> LoadMesh(std::string_view pBytes, std::string_view pFile, std::string_view pMeshName,
                               const std::filesystem::path& pBaseDir, std::string& pError);

/// A template (prefab) for the whole file, as content JSON: one object per node with its pose, a
/// MeshFilter and MeshRenderer on nodes with a mesh, a SkinnedMeshRenderer (mesh and root bone) on
/// skinned ones, their meshes named "<pResourcePath>#<mesh>". A designer adds colliders, materials and
/// game components to it. Null JSON with pError set when the file cannot be read.
nlohmann::json PrefabJson(std::string_view pBytes, std::string_view pFile, std::string_view pResourcePath,
                          const std::filesystem::path& pBaseDir, std::string& pError);

/// Loads a mesh resource: "Primitives/<Shape>" builds a primitive, "Models/Grunt" reads
/// Models/Grunt.glb or .gltf under the content folder, "Models/Grunt#Body" picks the mesh named Body.
/// Null (after logging why) when it cannot.
std::shared_ptr<Mesh> LoadMeshResource(const std::string& pPath);

} // namespace rk::Gltf
