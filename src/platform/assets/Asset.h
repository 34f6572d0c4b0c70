#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk {

/// Base of everything Resources loads by path: templates, configuration assets, textures, text.
class Asset {
public:
    virtual ~Asset() = default;
    /// The resource path it was loaded from (no extension), empty for assets made in code.
    const std::string& path() const { return mPath; }
    void SetPath(std::string pPath) { mPath = std::move(pPath); }

private:
    std::string mPath;
};

/// A raw text file.
class TextAsset final : public Asset {
public:
    std::string text;
};

/// A decoded RGBA8 image.
class Texture final : public Asset {
public:
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, rows top to bottom; empty when a headless engine loaded it.
    std::vector<uint8_t> pixels;
};

/// A picture for the UI: a texture and the part of it to show (the whole texture when loaded by path).
class Sprite final : public Asset {
public:
    std::shared_ptr<const Texture> texture;
    /// Rectangle in pixels: x, y from the texture's top-left, width, height.
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
    /// Nine-slice borders in pixels (corners keep their size when a sliced image stretches); from the
    /// picture's "<name>.sprite.json" beside it, all 0 without one.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    /// True when any border is set.
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

} // namespace rk
