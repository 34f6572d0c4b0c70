/*
 * Builds and caches GPU copies of meshes. Get searches the entries by mesh address and either
 * returns the stored copy, rebuilds it in place when the mesh has changed, or uploads a new one,
 * stamping the entry with the current frame. EndFrame advances that frame counter and frees
 * entries whose stamp is too old, so it should run once per frame. Every path that creates or
 * frees GL objects, the destructor included, needs a current context.
 */
#include "platform/render/gl/GlMeshCache.h"

#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

namespace rk {
namespace {

enum Attribute : GLuint { POSITION = 0, NORMAL = 1, UV = 2, COLOR = 3, JOINTS = 4, WEIGHTS = 5 };

// Leaves the new buffer bound to GL_ARRAY_BUFFER, where the glVertexAttribPointer call that
// follows picks it up. The id is kept nowhere else: Release gets it back from the vertex array.
template <class T>
GLuint Buffer(const std::vector<T>& pData) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pData.size() * sizeof(T)), pData.data(),
                 GL_STATIC_DRAW);
    return id;
}

} // namespace

GlMeshCache::~GlMeshCache() {
    for (Entry& e : mEntries)
        Release(e.Gpu);
}

void GlMeshCache::Release(GlMesh& pMesh) {
    // The vertex array owns one buffer per attribute; they were recorded as its bindings.
    if (pMesh.Vao != 0) {
        glBindVertexArray(pMesh.Vao);
        // Stops at WEIGHTS on purpose: the attributes from INSTANCE_ATTRIBUTE on point into a
        // buffer the drawing pass owns, which must not be deleted here.
        for (GLuint a = POSITION; a <= WEIGHTS; ++a) {
            GLint buffer = 0;
            glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            if (buffer != 0) {
                const auto id = static_cast<GLuint>(buffer);
                glDeleteBuffers(1, &id);
            }
        }
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &pMesh.Vao);
    }
    if (pMesh.Indices != 0) glDeleteBuffers(1, &pMesh.Indices);
    // Cleared names let Upload refill the same entry and make another Release do nothing.
    pMesh = {};
}

void GlMeshCache::Upload(const Mesh& pMesh, GlMesh& pOut) {
    glGenVertexArrays(1, &pOut.Vao);
    glBindVertexArray(pOut.Vao);
    const size_t n = pMesh.vertices.size();
    glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.vertices));
    glEnableVertexAttribArray(POSITION);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Missing attributes read constants: up normals, zero UVs, white, no joints.
    if (pMesh.normals.size() == n) {
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.normals));
        glEnableVertexAttribArray(NORMAL);
        glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        glDisableVertexAttribArray(NORMAL);
        glVertexAttrib3f(NORMAL, 0.f, 1.f, 0.f);
    }
    if (pMesh.uv.size() == n) {
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.uv));
        glEnableVertexAttribArray(UV);
        glVertexAttribPointer(UV, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        glDisableVertexAttribArray(UV);
        glVertexAttrib2f(UV, 0.f, 0.f);
    }
    if (pMesh.colors.size() == n) {
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.colors));
        glEnableVertexAttribArray(COLOR);
        glVertexAttribPointer(COLOR, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        glDisableVertexAttribArray(COLOR);
        glVertexAttrib4f(COLOR, 1.f, 1.f, 1.f, 1.f);
    }
    // The sizes must match the vertex count, or the GPU would read joints or weights past the end
    // of their buffers.
    pOut.Skinned = pMesh.HasSkin() && pMesh.boneIndices.size() == n && pMesh.boneWeights.size() == n;
    if (pOut.Skinned) {
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.boneIndices));
        glEnableVertexAttribArray(JOINTS);
        glVertexAttribIPointer(JOINTS, 4, GL_UNSIGNED_INT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(pMesh.boneWeights));
        glEnableVertexAttribArray(WEIGHTS);
        glVertexAttribPointer(WEIGHTS, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        glDisableVertexAttribArray(JOINTS);
        glVertexAttribI4ui(JOINTS, 0, 0, 0, 0);
        glDisableVertexAttribArray(WEIGHTS);
        glVertexAttrib4f(WEIGHTS, 1.f, 0.f, 0.f, 0.f);
    }
    // A mat4 attribute takes four consecutive locations, here 6 to 9, one per column. Divisor 1
    // advances them per instance rather than per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(INSTANCE_ATTRIBUTE + column);
        glVertexAttribDivisor(INSTANCE_ATTRIBUTE + column, 1);
    }
    glGenBuffers(1, &pOut.Indices);
    // The index buffer binding is stored in the vertex array, so it must be made while that array
    // is bound and the array unbound before anything else binds an index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pOut.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pMesh.indices.size() * sizeof(uint32_t)),
                 pMesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The returned reference points into mEntries, so use it before the next Get or EndFrame, either
// of which may move or remove entries.
const GlMesh& GlMeshCache::Get(const Mesh& pMesh) {
    for (Entry& e : mEntries) {
        if (e.Source != &pMesh) continue;
        if (e.Version == pMesh.version() && e.Data == pMesh.vertices.data() &&
            e.VertexCount == pMesh.vertices.size()) {
            e.LastUsed = mFrame;
            return e.Gpu;
        }
        Release(e.Gpu);
        Upload(pMesh, e.Gpu);
        e.Data = pMesh.vertices.data();
        e.VertexCount = pMesh.vertices.size();
        e.Version = pMesh.version();
        e.LastUsed = mFrame;
        return e.Gpu;
    }
    Entry entry{&pMesh, pMesh.vertices.data(), pMesh.vertices.size(), pMesh.version(), mFrame, {}};
    Upload(pMesh, entry.Gpu);
    mEntries.push_back(entry);
    return mEntries.back().Gpu;
}

void GlMeshCache::EndFrame() {
    ++mFrame;
    for (size_t i = 0; i < mEntries.size();) {
        // A mesh last used in frame 10 survives until the counter reaches 311, when 311 - 10
        // exceeds 300, so it has gone 300 whole frames undrawn.
        if (mFrame - mEntries[i].LastUsed > IDLE_FRAMES) {
            Release(mEntries[i].Gpu);
            // The last entry fills the gap, so the order is not kept, and i stays where it is
            // because the moved entry has not been checked yet.
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace rk
