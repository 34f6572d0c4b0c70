#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace rk {

class Graphic;

/// Stencil comparison, as the renderer's API names them.
enum class StencilCompare : uint8_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
/// What a passing fragment does to the stencil value.
enum class StencilOp : uint8_t { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert };
/// Colour channels a draw writes (bit set); 0 writes only the stencil.
enum ColorWriteMask : uint8_t { COLOR_WRITE_NONE = 0, COLOR_WRITE_ALL = 0xF };

/// The stencil state of one draw; disabled means no stencil test and no stencil write.
struct StencilState {
    bool Enabled = false;
    uint8_t Ref = 0;
    uint8_t ReadMask = 0xFF;
    uint8_t WriteMask = 0xFF;
    StencilCompare Compare = StencilCompare::Always;
    StencilOp Pass = StencilOp::Keep;
    bool operator==(const StencilState&) const = default;
};

/// The material a UI draw uses: a shader (0 is the default UI shader), its stencil state and colour mask.
struct UiMaterial {
    uint32_t Shader = 0;
    StencilState Stencil;
    uint8_t ColorMask = COLOR_WRITE_ALL;
    bool operator==(const UiMaterial&) const = default;
};

/// One vertex of a UI triangle: screen pixels (origin lower-left), texture coordinates (origin at the
/// texture's top-left, v down, as the pixel rows are stored) and colour.
struct UiVertex {
    glm::vec2 Position;
    glm::vec2 UV;
    Color Tint;
};

/// Horizontal and vertical placement of text in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A run of text for the renderer to shape (fonts live there).
struct TextRun {
    /// The label's string, valid until the label changes.
    const std::string* Text = nullptr;
    /// Font name; empty is the default UI font.
    const std::string* Font = nullptr;
    /// Glyph size in screen pixels.
    float FontSize = 0;
    float LineSpacing = 1;
    /// Shrink or grow the glyphs within [MinFontSize, MaxFontSize] (screen pixels) to fit the rectangle.
    bool BestFit = false;
    float MinFontSize = 0;
    float MaxFontSize = 0;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    Color Tint;
    /// The label's rectangle: lower-left, upper-left, upper-right, lower-right, in screen pixels.
    glm::vec2 Corners[4];
};

enum class DrawKind { Triangles, Text };

/// One draw in order: triangles from the vertex list, or a text run.
struct DrawCommand {
    DrawKind Kind = DrawKind::Triangles;
    /// Null draws untextured (white).
    const rk::Texture* SourceTexture = nullptr;
    UiMaterial Material;
    /// Triangles: FirstVertex..FirstVertex+VertexCount in Vertices (three per triangle); text: the run index.
    uint32_t FirstVertex = 0;
    uint32_t VertexCount = 0;
    uint32_t TextIndex = 0;
    /// The graphic that produced it (null for a mask's closing draw).
    const Graphic* Source = nullptr;
    /// True for the draw that clears a mask's stencil after its children.
    bool MaskPop = false;
};

/// What the UI draws this frame, in order, back to front. Cleared and refilled every frame without
/// giving back its memory.
struct DrawList {
    std::vector<DrawCommand> Commands;
    std::vector<UiVertex> Vertices;
    std::vector<TextRun> Texts;

    void Clear() {
        Commands.clear();
        Vertices.clear();
        Texts.clear();
    }
};

} // namespace rk
