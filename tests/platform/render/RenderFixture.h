/*
 * Gives the render tests hand-built glTF data and a fixture with its own engine and content
 * folder. GltfWriter gathers raw values in one byte buffer and describes them in a JSON document,
 * and its integer results are the accessor indices that meshes and skins refer to. Text and Binary
 * then serialise copies, so a writer can be extended and written again. RenderTest sets the device
 * and content root before it creates the engine, and takes them down in the opposite order. Files
 * a test writes land under that root.
 */
#pragma once

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/render/RenderTypes.h"
#include "support/TempDir.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace rk::test {

// Each axis is checked separately with a non-fatal expectation, so one failure still reports the
// others.
inline void ExpectNear(const glm::vec3& pA, const glm::vec3& pB, float pTolerance = 1e-3f) {
    EXPECT_NEAR(pA.x, pB.x, pTolerance);
    EXPECT_NEAR(pA.y, pB.y, pTolerance);
    EXPECT_NEAR(pA.z, pB.z, pTolerance);
}

/// Writes small glTF files in code: buffers of floats and integers, accessors over them, meshes,
/// nodes and skins, as .gltf text (buffer as a base64 data URI) or as .glb bytes.
class GltfWriter {
public:
    // Public so that tests can add meshes, nodes or skins, or override entries, before
    // serialising.
    nlohmann::json Doc = {{"asset", {{"version", "2.0"}}}};

    /// Appends values to the one buffer and returns an accessor index over them.
    int Floats(const std::vector<float>& pValues, const char* pType) {
        // Twelve floats as "VEC3" give a 48-byte view and an accessor count of 4.
        return Add(pValues.data(), pValues.size() * 4, 5126, Count(pValues.size(), pType), pType);
    }
    int Indices(const std::vector<uint32_t>& pValues) {
        return Add(pValues.data(), pValues.size() * 4, 5125, pValues.size(), "SCALAR");
    }
    // Takes a flat list with four joints per vertex: 8 values make 2 elements in 16 bytes.
    int Joints(const std::vector<uint16_t>& pValues) {
        return Add(pValues.data(), pValues.size() * 2, 5123, pValues.size() / 4, "VEC4");
    }

    /// The file as text; a test that wrote its own "buffers" keeps them.
    std::string Text() const {
        nlohmann::json doc = Doc;
        if (!doc.contains("buffers"))
            doc["buffers"] = {{{"byteLength", mBin.size()},
                               {"uri", "data:application/octet-stream;base64," + Base64(mBin)}}};
        return doc.dump();
    }

    // Replaces any "buffers" entry in the copy, unlike Text. The entry has no uri, which in glTF
    // points buffer 0 at the binary chunk.
    std::string Binary() const {
        nlohmann::json doc = Doc;
        doc["buffers"] = {{{"byteLength", mBin.size()}}};
        std::string json = doc.dump();
        // Chunks must end on 4-byte boundaries. JSON is padded with spaces so that it still
        // parses, and before the lengths below are taken.
        while (json.size() % 4 != 0)
            json += ' ';
        std::string bin = mBin;
        while (bin.size() % 4 != 0)
            bin += '\0';
        std::string out = "glTF";
        Put32(out, 2);
        // The total covers the 12-byte header and an 8-byte header per chunk: 100 bytes of JSON
        // and 48 of data give 176.
        Put32(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        Put32(out, static_cast<uint32_t>(json.size()));
        out += "JSON";
        out += json;
        Put32(out, static_cast<uint32_t>(bin.size()));
        // The explicit length keeps the fourth byte, a zero that would otherwise end the string.
        out += std::string("BIN\0", 4);
        out += bin;
        return out;
    }

    /// A unit quad in XY (two triangles), optionally with a node holding it.
    static GltfWriter Quad() {
        GltfWriter w;
        const int pos = w.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3");
        const int nrm = w.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
        const int uv = w.Floats({0, 0, 1, 0, 1, 1, 0, 1}, "VEC2");
        // Both triangles wind counter-clockwise seen from +Z, matching the normals.
        const int idx = w.Indices({0, 1, 2, 0, 2, 3});
        w.Doc["meshes"] = {{{"name", "Quad"},
                            {"primitives",
                             {{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}}},
                               {"indices", idx}}}}}};
        w.Doc["nodes"] = {{{"name", "Quad"}, {"mesh", 0}}};
        return w;
    }

private:
    // An unlisted type, "SCALAR" included, counts one value per element.
    static size_t Count(size_t pValues, const std::string& pType) {
        const size_t per = pType == "VEC2"   ? 2
                           : pType == "VEC3" ? 3
                           : pType == "VEC4" ? 4
                           : pType == "MAT4" ? 16
                                             : 1;
        return pValues / per;
    }

    // Pads before taking the offset, so each view starts on a multiple of 4. The padding belongs
    // to no view.
    int Add(const void* pData, size_t pBytes, int pComponentType, size_t pCount, const char* pType) {
        while (mBin.size() % 4 != 0)
            mBin += '\0';
        const size_t offset = mBin.size();
        mBin.append(static_cast<const char*>(pData), pBytes);
        // The first call creates the array: indexing a missing key yields null, which push_back
        // turns into an array.
        nlohmann::json& views = Doc["bufferViews"];
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", pBytes}});
        nlohmann::json& accessors = Doc["accessors"];
        accessors.push_back({{"bufferView", views.size() - 1},
                             {"componentType", pComponentType},
                             {"count", pCount},
                             {"type", pType}});
        return static_cast<int>(accessors.size() - 1);
    }

    // Copies the bytes in host order, which matches glTF's little-endian fields on a little-endian
    // host.
    static void Put32(std::string& pOut, uint32_t pValue) {
        char b[4];
        std::memcpy(b, &pValue, 4);
        pOut.append(b, 4);
    }

    static std::string Base64(const std::string& pBytes) {
        static const char* TABLE = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        for (; i + 2 < pBytes.size(); i += 3) {
            // The unsigned casts stop bytes above 127 from sign-extending over their neighbours.
            const uint32_t n = static_cast<uint8_t>(pBytes[i]) << 16 |
                               static_cast<uint8_t>(pBytes[i + 1]) << 8 | static_cast<uint8_t>(pBytes[i + 2]);
            for (int k = 3; k >= 0; --k)
                out += TABLE[n >> (6 * k) & 63];
        }
        // One or two bytes are left over and padded with '='. The float 1.0, bytes 00 00 80 3F,
        // gives "AACA" from the loop and "Pw==" here.
        if (i < pBytes.size()) {
            uint32_t n = static_cast<uint8_t>(pBytes[i]) << 16;
            if (i + 1 < pBytes.size()) n |= static_cast<uint8_t>(pBytes[i + 1]) << 8;
            out += TABLE[n >> 18 & 63];
            out += TABLE[n >> 12 & 63];
            out += i + 1 < pBytes.size() ? TABLE[n >> 6 & 63] : '=';
            out += '=';
        }
        return out;
    }

    std::string mBin;
};

/// A fresh headless engine per test, a 1000 x 500 screen and an empty content folder of its own that
/// tests write files into.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        Device::ResetForTests();
        Device::SetScreenSize({1000, 500});
        mRoot = mTemp.Path();
        // Saved before the root changes, so the destructor can put it back.
        mOldRoot = Resources::ContentRoot();
        Resources::SetContentRoot(mRoot);
        InstallContentLoaders();
        RegisterRenderTypes();
        mEngine = std::make_unique<Engine>();
    }
    ~RenderTest() override {
        // The engine goes first, while the content root and device it ran with are still in place.
        mEngine.reset();
        Resources::SetContentRoot(mOldRoot);
        Device::ResetForTests();
    }

    /// Writes a content file (path with extension, relative to the content folder).
    void Write(const std::string& pRelative, const std::string& pBytes) const {
        const std::filesystem::path file = mRoot / pRelative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when a
        // test loads it.
        std::ofstream(file, std::ios::binary) << pBytes;
    }

    /// Writes a 1 x 1 white 24-bit BMP, the smallest image stb decodes.
    void WriteTexture(const std::string& pRelative) const {
        // 54 header bytes plus one row make 58: the 3-byte pixel is padded to 4.
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,  0,   0,   0, 1, 0,
                                     0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,   0,   0,   0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 255, 255, 255, 0};
        Write(pRelative, std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
    }

    TempDir mTemp;
    std::filesystem::path mRoot;
    std::filesystem::path mOldRoot;
    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
