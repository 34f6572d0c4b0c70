/*
 * Maps texture assets to GL textures, uploading on a miss and freeing what goes undrawn. A lookup
 * stamps its entry with the current frame number, and ending the frame advances that number and
 * compares it with the stamps. The cache keeps ownership of the ids it hands out.
 */
#include "platform/render/gl/GlTextureCache.h"

#include "platform/assets/Asset.h"

#include <epoxy/gl.h>

namespace rk {
namespace {

GLuint Upload(int pWidth, int pHeight, const uint8_t* pPixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pWidth, pHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pPixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The minifying filter reads mipmaps, so without the full chain the texture would be
    // incomplete and not sample properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

} // namespace

GlTextureCache::~GlTextureCache() {
    for (const Entry& e : mEntries)
        glDeleteTextures(1, &e.Id);
    if (mWhite != 0) glDeleteTextures(1, &mWhite);
}

uint32_t GlTextureCache::White() {
    if (mWhite == 0) {
        const uint8_t white[4] = {255, 255, 255, 255};
        mWhite = Upload(1, 1, white);
    }
    return mWhite;
}

uint32_t GlTextureCache::Get(const Texture* pTexture) {
    // Four bytes per pixel are required, so 16x16 needs 1024; a shorter buffer would be read past
    // its end by the upload.
    if (pTexture == nullptr || pTexture->width <= 0 || pTexture->height <= 0 ||
        pTexture->pixels.size() <
            static_cast<size_t>(pTexture->width) * static_cast<size_t>(pTexture->height) * 4)
        return White();
    for (Entry& e : mEntries) {
        if (e.Source != pTexture) continue;
        if (e.Pixels == pTexture->pixels.data() && e.Width == pTexture->width &&
            e.Height == pTexture->height) {
            e.LastUsed = mFrame;
            return e.Id;
        }
        // Same address but other pixels or size: the old copy goes, and the last entry fills its
        // slot.
        glDeleteTextures(1, &e.Id);
        e = mEntries.back();
        mEntries.pop_back();
        break;
    }
    const GLuint id = Upload(pTexture->width, pTexture->height, pTexture->pixels.data());
    mEntries.push_back({pTexture, pTexture->pixels.data(), pTexture->width, pTexture->height, id, mFrame});
    return id;
}

void GlTextureCache::EndFrame() {
    ++mFrame;
    for (size_t i = 0; i < mEntries.size();) {
        // Drawn in frame 10, an entry survives until mFrame is 311, as 311 - 10 exceeds 300. The
        // index stays put after a removal because the entry moved in is still unchecked.
        if (mFrame - mEntries[i].LastUsed > IDLE_FRAMES) {
            glDeleteTextures(1, &mEntries[i].Id);
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace rk
