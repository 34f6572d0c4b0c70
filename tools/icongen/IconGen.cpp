// Draws the game's pictures into content/Textures: one icon set per role (the main screen's skin icon,
// the win screen's bar and background pictures), one poster picture per boss, and the few pictures
// that carry words, once per language. The PNGs are committed; run this again after changing a look:
//   rk_icongen <content dir> [latin font] [cjk font]
// Every picture is drawn from shapes with 4 x 4 samples per pixel, so edges stay smooth at phone size.
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Straight alpha: R, G and B are not multiplied by A. Channels run from 0 to 1, and Save clamps
// them when it turns them into bytes.
struct Rgba {
    float R, G, B, A;
};

// Hue is in degrees and wraps at 360, but it must not be negative, since fmod keeps the sign.
// Hsv(210, 0.3, 0.95) gives h = 3.5, c = 0.285 and x = 0.1425. The fourth sector puts x in green
// and c in blue, and adding m = 0.665 yields (0.665, 0.8075, 0.95).
Rgba Hsv(float pHue, float pSat, float pVal, float pAlpha = 1.f) {
    const float h = std::fmod(pHue, 360.f) / 60.f;
    const float c = pVal * pSat;
    const float x = c * (1.f - std::fabs(std::fmod(h, 2.f) - 1.f));
    float r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = x;
    else if (h < 2)
        r = x, g = c;
    else if (h < 3)
        g = c, b = x;
    else if (h < 4)
        g = x, b = c;
    else if (h < 5)
        r = x, b = c;
    else
        r = c, b = x;
    // Lifts all three channels equally, so the strongest one ends up at pVal.
    const float m = pVal - c;
    return {r + m, g + m, b + m, pAlpha};
}

using Shape = std::function<bool(float, float)>;

/// An RGBA picture that shapes and text are composited onto (straight alpha, "over").
class Picture {
public:
    // The pixels start as all zeros, which is fully transparent, so whatever no shape covers stays
    // see-through in the PNG. The size_t cast makes the product be computed in size_t instead of
    // int.
    Picture(int pWidth, int pHeight) : mWidth(pWidth), mHeight(pHeight), mPixels(size_t(pWidth) * pHeight) {}

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Pixels outside the picture are ignored, so shapes, glyphs and outlines may run over the edge
    // without a check by the caller. pCoverage is the share of the pixel that is covered and
    // scales the colour's alpha.
    void Blend(int pX, int pY, Rgba pColor, float pCoverage) {
        if (pX < 0 || pY < 0 || pX >= mWidth || pY >= mHeight || pCoverage <= 0.f) return;
        Rgba& d = mPixels[size_t(pY) * mWidth + pX];
        const float a = pColor.A * pCoverage;
        const float out = a + d.A * (1.f - a);
        // Two fully transparent layers give no colour, and the divisions below would divide by
        // zero.
        if (out <= 0.f) return;
        // Each colour is weighted by its own alpha and then divided by the combined alpha to get
        // back to straight form. White at alpha 0.5 over opaque black gives a = 0.5, out = 1 and a
        // channel of 0.5.
        d.R = (pColor.R * a + d.R * d.A * (1.f - a)) / out;
        d.G = (pColor.G * a + d.G * d.A * (1.f - a)) / out;
        d.B = (pColor.B * a + d.B * d.A * (1.f - a)) / out;
        // Alpha must be stored last, because the three channels above still need the old value.
        d.A = out;
    }

    /// Fills a shape given in picture coordinates (x right, y down), 16 samples per pixel.
    void Fill(const Shape& pShape, Rgba pColor) {
        // Every pixel of the picture is tested however small the shape is, so one fill of a 256 x
        // 256 picture calls the shape 1,048,576 times. Keep shape functions cheap.
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                int hits = 0;
                // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                // directions. A pixel with 8 of its 16 samples inside gets coverage 0.5.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += pShape(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f) ? 1 : 0;
                Blend(x, y, pColor, hits / 16.f);
            }
    }

    // Returns false when the PNG cannot be written. A folder that cannot be created throws
    // instead, since create_directories is called without an error code.
    bool Save(const std::filesystem::path& pPath) const {
        std::vector<uint8_t> bytes(mPixels.size() * 4);
        for (size_t i = 0; i < mPixels.size(); ++i) {
            const Rgba& p = mPixels[i];
            // Clamping comes before the cast, because a value outside 0 to 255 would wrap around
            // in a byte.
            const float channels[4] = {p.R, p.G, p.B, p.A};
            for (int c = 0; c < 4; ++c)
                bytes[i * 4 + c] =
                    static_cast<uint8_t>(std::lround(std::clamp(channels[c], 0.f, 1.f) * 255.f));
        }
        std::filesystem::create_directories(pPath.parent_path());
        return stbi_write_png(pPath.string().c_str(), mWidth, mHeight, 4, bytes.data(), mWidth * 4) != 0;
    }

private:
    int mWidth, mHeight;
    std::vector<Rgba> mPixels;
};

// ---- shapes ------------------------------------------------------------------------------------

Shape Circle(float pX, float pY, float pR) {
    return [=](float x, float y) { return (x - pX) * (x - pX) + (y - pY) * (y - pY) <= pR * pR; };
}
// Clamps the point to the box shrunk by the radius and compares its distance to that nearest point
// with the radius, which rounds just the corners. In a 100 x 100 box with radius 20, (5, 5) is
// nearest to (20, 20) at squared distance 450 > 400, so it is outside, while (10, 10) gives 200
// and is inside. The radius may be at most half the shorter side, or the clamp limits would cross.
Shape Box(float pX0, float pY0, float pX1, float pY1, float pRadius = 0.f) {
    return [=](float x, float y) {
        const float cx = std::clamp(x, pX0 + pRadius, pX1 - pRadius);
        const float cy = std::clamp(y, pY0 + pRadius, pY1 - pRadius);
        if (x < pX0 || x > pX1 || y < pY0 || y > pY1) return false;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= pRadius * pRadius + 1e-4f;
    };
}
// Even-odd test: counts how many edges a ray to the right of the point crosses, and an odd count
// means inside. The last point is joined to the first, so callers don't repeat it. A horizontal
// edge fails the first condition, which also keeps the division away from zero. An empty list
// contains nothing.
Shape Polygon(std::vector<std::array<float, 2>> pPoints) {
    return [pts = std::move(pPoints)](float x, float y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i][1] > y) != (pts[j][1] > y) &&
                x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                inside = !inside;
        return inside;
    };
}
// Outer and inner corners alternate, starting at -90 degrees, which is straight up because y grows
// downwards. Star(128, 132, 86, 40) has its first tip at (128, 46), and its corners follow every
// 36 degrees.
Shape Star(float pX, float pY, float pOuter, float pInner, int pPoints = 5) {
    std::vector<std::array<float, 2>> pts;
    for (int i = 0; i < pPoints * 2; ++i) {
        const float r = i % 2 == 0 ? pOuter : pInner;
        const float a = -1.5707963f + i * 3.14159265f / pPoints;
        pts.push_back({pX + r * std::cos(a), pY + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}
Shape Ring(float pX, float pY, float pOuter, float pInner) {
    return [=](float x, float y) {
        const float d = (x - pX) * (x - pX) + (y - pY) * (y - pY);
        return d <= pOuter * pOuter && d >= pInner * pInner;
    };
}
// Both shapes are captured by value, so the result may outlive its arguments. The second is called
// only for points inside the first, which DrawBoot's patterns rely on.
Shape And(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}
Shape Or(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
// A point belongs to the grown shape if it, or one of eight points at distance pBy around it in 45
// degree steps, lies in the original. That costs up to nine calls per sample.
Shape Grow(const Shape& pShape, float pBy) {
    // An outline: the shape sampled at eight offsets.
    return [=](float x, float y) {
        for (int i = 0; i < 8; ++i) {
            const float a = i * 0.785398f;
            if (pShape(x + pBy * std::cos(a), y + pBy * std::sin(a))) return true;
        }
        return pShape(x, y);
    };
}

// ---- text --------------------------------------------------------------------------------------

class Font {
public:
    // stb_truetype keeps a pointer into mData instead of copying it, so the buffer must stay
    // unchanged while the font is in use, and a copied Font would still point into the original's
    // buffer. Draw needs a Load that returned true.
    bool Load(const std::filesystem::path& pPath) {
        std::ifstream in(pPath, std::ios::binary);
        if (!in) return false;
        mData.assign(std::istreambuf_iterator<char>(in), {});
        return stbtt_InitFont(&mInfo, reinterpret_cast<const unsigned char*>(mData.data()), 0) != 0;
    }
    /// Draws UTF-8 text centred on (pX, pY), glyph height pSize pixels, with a dark outline.
    void Draw(Picture& pPic, const std::string& pUtf8, float pX, float pY, float pSize, Rgba pColor,
              Rgba pOutline, int pOutlinePx) {
        const std::vector<int> codes = Decode(pUtf8);
        // The scale maps the distance from ascender to descender to pSize, so a single letter
        // usually comes out smaller than pSize.
        const float scale = stbtt_ScaleForPixelHeight(&mInfo, pSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&mInfo, &ascent, &descent, &gap);
        // The total advance is needed before drawing, to find the left end of the centred text.
        // Kerning is not applied, here or when the pen moves.
        float width = 0;
        for (int c : codes) {
            int advance = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&mInfo, c, &advance, &lsb);
            width += advance * scale;
        }
        // The descent is negative, so this puts the middle of the ascent-to-descent span on pY.
        // With ascent 800, descent -200 and scale 0.1 the baseline is pY + 30, and the span runs
        // from pY - 50 to pY + 50.
        const float baseline = pY + (ascent + descent) * scale * 0.5f;
        // The whole string's outline is drawn before any letter is filled. In a single pass, the
        // outline of each letter would darken the edge of the one before it.
        for (int pass = 0; pass < 2; ++pass) {
            float pen = pX - width * 0.5f;
            for (int c : codes) {
                int w = 0, h = 0, xoff = 0, yoff = 0;
                unsigned char* bitmap =
                    stbtt_GetCodepointBitmap(&mInfo, scale, scale, c, &w, &h, &xoff, &yoff);
                // The offsets lead from the pen on the baseline to the bitmap's top left corner.
                // The pen itself stays fractional and is rounded anew for each glyph, so rounding
                // errors don't add up along the word.
                const int left = static_cast<int>(std::lround(pen)) + xoff;
                const int top = static_cast<int>(std::lround(baseline)) + yoff;
                // A glyph without ink, such as a space, has zero width and height. Nothing is
                // drawn for it, but its advance still moves the pen.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const float a = bitmap[y * w + x] / 255.f;
                        if (pass == 0) {
                            // Stamps each glyph pixel over a disc of radius pOutlinePx, 29 stamps
                            // for radius 3. Overlapping stamps at 0.35 build up, two giving about
                            // 0.58, so the outline is dense next to the letter and fades outwards.
                            for (int oy = -pOutlinePx; oy <= pOutlinePx; ++oy)
                                for (int ox = -pOutlinePx; ox <= pOutlinePx; ++ox)
                                    if (ox * ox + oy * oy <= pOutlinePx * pOutlinePx)
                                        pPic.Blend(left + x + ox, top + y + oy, pOutline, a * 0.35f);
                        } else {
                            pPic.Blend(left + x, top + y, pColor, a);
                        }
                    }
                stbtt_FreeBitmap(bitmap, nullptr);
                int advance = 0, lsb = 0;
                stbtt_GetCodepointHMetrics(&mInfo, c, &advance, &lsb);
                pen += advance * scale;
            }
        }
    }

private:
    // Expects well-formed UTF-8 and takes each character's length from its first byte. If the
    // string ends within a character, the code built so far is kept and the loop ends.
    static std::vector<int> Decode(const std::string& pUtf8) {
        std::vector<int> out;
        for (size_t i = 0; i < pUtf8.size();) {
            const auto b = static_cast<unsigned char>(pUtf8[i]);
            int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            // The mask drops the length bits of the first byte, then each following byte adds six
            // bits. For C3 A9 the mask is 1F, leaving 3, and (3 << 6) | 29 makes E9, which is é.
            int code = len == 1 ? b : b & (0x3F >> (len - 1));
            for (int k = 1; k < len && i + k < pUtf8.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(pUtf8[i + k]) & 0x3F);
            out.push_back(code);
            i += static_cast<size_t>(len);
        }
        return out;
    }
    // The raw font file, which mInfo points into.
    std::vector<char> mData;
    stbtt_fontinfo mInfo{};
};

// ---- roles -------------------------------------------------------------------------------------

constexpr int ROLE_COUNT = 15;
const Rgba INK{0.12f, 0.10f, 0.14f, 1.f};
const Rgba WHITE{1.f, 1.f, 1.f, 1.f};

// Main fills the boot, Dark its pattern and the obtained card, and Light the cuff and the tinted
// plates.
struct RoleLook {
    Rgba Main, Dark, Light;
    int Pattern; // 0 stripes, 1 dots, 2 checks, 3 zigzag, 4 stars
    Rgba Sole;
};

// The hue moves on 168 degrees per role: 0, 168, 336, 144 and so on, which visits all 15 steps of
// 24 degrees once. Role 15 would be back at hue 0 with the pattern and sole of role 0, so more
// than 15 roles need a new scheme.
RoleLook LookOf(int pRole) {
    // Hues are spread so that neighbouring ids never look alike; patterns and soles tell apart the rest.
    const float hue = std::fmod(pRole * 7 * 24.f, 360.f);
    // Roles 0 to 4 get white soles, 5 to 9 ink and 10 to 14 gold. Together with pRole % 5 for the
    // pattern, no two of the 15 share both.
    const Rgba soles[3] = {WHITE, INK, {0.98f, 0.78f, 0.20f, 1.f}};
    return {Hsv(hue, 0.75f, 0.95f), Hsv(hue, 0.85f, 0.55f), Hsv(hue + 20.f, 0.35f, 1.f), pRole % 5,
            soles[(pRole / 5) % 3]};
}

/// A boot (leg and foot) filling the box (pX, pY, pSize), its pattern and sole in the role's colours.
void DrawBoot(Picture& pPic, int pRole, float pX, float pY, float pSize) {
    const RoleLook look = LookOf(pRole);
    // The boot is laid out on a grid of 100 units that X and Y map to pixels. With pX = 38 and
    // pSize = 190 a unit is 1.9 pixels and X(30) is 95. Lengths and radii must be multiplied by u
    // as well, or they won't scale with the boot.
    const float u = pSize / 100.f;
    const auto X = [&](float v) { return pX + v * u; };
    const auto Y = [&](float v) { return pY + v * u; };
    Shape leg = Box(X(30), Y(4), X(62), Y(70), 6 * u);
    Shape foot = Box(X(30), Y(56), X(94), Y(86), 14 * u);
    Shape boot = Or(leg, foot);
    Shape sole = Box(X(26), Y(80), X(97), Y(94), 6 * u);
    // Boot and sole are outlined as one shape, and first, so the fills below leave just the rim
    // visible.
    pPic.Fill(Grow(Or(boot, sole), 4 * u), INK);
    pPic.Fill(boot, look.Main);
    Shape pattern;
    switch (look.Pattern) {
    case 0:
        // Diagonal stripes 14 units apart, 45 percent of each painted. x - y can be negative, and
        // fmod would then return a negative value that always passes the test. The added 1000
        // units prevent that.
        pattern = [=](float x, float y) { return std::fmod((x - y + 1000.f * u) / (14 * u), 1.f) < 0.45f; };
        break;
    case 1:
        pattern = [=](float x, float y) {
            // Moves the point into a cell of 14 units and measures from the cell's centre. The
            // dot's radius is 4 units, hence 16 below.
            const float cx = std::fmod(x - pX, 14 * u) - 7 * u, cy = std::fmod(y - pY, 14 * u) - 7 * u;
            return cx * cx + cy * cy < 16 * u * u;
        };
        break;
    case 2:
        pattern = [=](float x, float y) {
            return (static_cast<int>((x - pX) / (12 * u)) + static_cast<int>((y - pY) / (12 * u))) % 2 == 0;
        };
        break;
    case 3:
        pattern = [=](float x, float y) {
            // wave rises from 0 to 8 units and falls back over each 16 units of width. Added to y,
            // it bends level lines, 6 units thick and 18 apart, into a zigzag.
            const float t = std::fmod((x - pX) / (16 * u), 1.f);
            const float wave = (t < 0.5f ? t : 1.f - t) * 16 * u;
            return std::fmod(y - pY + wave + 100 * u, 18 * u) < 6 * u;
        };
        break;
    default:
        pattern = [=](float x, float y) {
            // Tiles of 22 units with the star centred at 11. Its outer radius of 8 leaves 3 units
            // free on each side, so no tip is cut off at a tile edge.
            const float cx = std::fmod(x - pX, 22 * u), cy = std::fmod(y - pY, 22 * u);
            return Star(11 * u, 11 * u, 8 * u, 3.5f * u)(cx, cy);
        };
        break;
    }
    // The boot starts 30 units right of pX and 4 below pY, so And passes the patterns positive
    // offsets only. Without it, fmod and the integer casts would break the patterns left of or
    // above the box.
    pPic.Fill(And(boot, pattern), look.Dark);
    pPic.Fill(Box(X(30), Y(4), X(62), Y(16), 6 * u), look.Light); // the cuff
    // The sole overlaps the lowest 6 units of the foot, so it has to come after the boot and its
    // pattern.
    pPic.Fill(sole, look.Sole);
}

// The number is drawn without a leading zero, unlike in the file names. The ink rim reaches 4
// pixels beyond pR, so leave room for it.
void DrawBadge(Picture& pPic, Font& pFont, int pRole, float pX, float pY, float pR) {
    pPic.Fill(Circle(pX, pY, pR + 4), INK);
    pPic.Fill(Circle(pX, pY, pR), WHITE);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", pRole);
    // Text height follows the badge: radius 34 gives 51 pixels. The outline is white on a white
    // disc, so it doesn't show.
    pFont.Draw(pPic, digits, pX, pY, pR * 1.5f, INK, WHITE, 0);
}

// Writes three pictures per role. The number in the file names has two digits, so role 7 becomes
// Leg_07.png, LegBar_07.png and LegBG_07.png.
void RoleIcons(const std::filesystem::path& pOut, Font& pLatin) {
    for (int role = 0; role < ROLE_COUNT; ++role) {
        char id[16];
        std::snprintf(id, sizeof id, "%02d", role);
        const RoleLook look = LookOf(role);

        // The main screen's skin icon: the boot on a tinted round plate with the role's number.
        Picture icon(256, 256);
        // The ink disc is 6 pixels larger in radius than the plate above it, which leaves the dark
        // rim.
        icon.Fill(Circle(128, 128, 124), INK);
        icon.Fill(Circle(128, 128, 118), look.Light);
        DrawBoot(icon, role, 38, 30, 190);
        DrawBadge(icon, pLatin, role, 58, 200, 34);
        icon.Save(pOut / "SkinIcons" / ("Leg_" + std::string(id) + ".png"));

        // The win screen's bar picture: the boot on a plain card (also shown while on offer).
        Picture bar(400, 400);
        bar.Fill(Box(10, 10, 390, 390, 40), INK);
        bar.Fill(Box(18, 18, 382, 382, 34), WHITE);
        // Drawn over the white card because it is translucent: on the ink it would turn dark. A
        // channel of 0.65 becomes 0.65 * 0.6 + 0.4 = 0.79.
        bar.Fill(Box(18, 18, 382, 382, 34), Rgba{look.Light.R, look.Light.G, look.Light.B, 0.6f});
        DrawBoot(bar, role, 60, 50, 290);
        DrawBadge(bar, pLatin, role, 320, 330, 40);
        bar.Save(pOut / "ProgressIcons" / ("LegBar_" + std::string(id) + ".png"));

        // The background once obtained: rays in the role's colours behind the boot.
        Picture bg(400, 400);
        bg.Fill(Box(10, 10, 390, 390, 40), INK);
        bg.Fill(Box(18, 18, 382, 382, 34), look.Dark);
        bg.Fill(And(Box(18, 18, 382, 382, 34),
                    [](float x, float y) {
                        // Adding a full turn makes the angle positive, as fmod needs. The period
                        // of 0.5236 is 30 degrees, so there are 12 rays, each filling about half
                        // its period. As 12 periods make a full turn, the pattern meets without a
                        // seam on the left, where the angle jumps.
                        const float a = std::atan2(y - 200.f, x - 200.f);
                        return std::fmod(a + 6.2831853f, 0.5236f) < 0.26f;
                    }),
                look.Main);
        // Translucent, so the rays stay faintly visible behind the boot.
        bg.Fill(Circle(200, 200, 150), Rgba{1.f, 1.f, 1.f, 0.35f});
        DrawBoot(bg, role, 60, 50, 290);
        DrawBadge(bg, pLatin, role, 320, 330, 40);
        bg.Save(pOut / "ProgressIcons" / ("LegBG_" + std::string(id) + ".png"));
    }
}

// ---- bosses ------------------------------------------------------------------------------------

void BossIcons(const std::filesystem::path& pOut) {
    // Name becomes the file name and Hue colours the round plate. Symbol then draws on top of the
    // plate, in coordinates of the 256 x 256 picture.
    struct Boss {
        const char* Name;
        float Hue;
        std::function<void(Picture&)> Symbol;
    };
    const Rgba red{0.86f, 0.16f, 0.16f, 1.f};
    const Rgba gold{0.98f, 0.78f, 0.20f, 1.f};
    const Rgba grey{0.55f, 0.57f, 0.62f, 1.f};
    // The lambdas capture the colours above by reference, so they may only run while this function
    // does.
    const Boss bosses[] = {
        {"Boss_Jail", 30.f,
         [&](Picture& p) {
             p.Fill(Box(58, 70, 198, 200, 8), INK);
             p.Fill(Box(66, 78, 190, 192, 4), Hsv(30, 0.4f, 0.9f));
             // Five bars, each 12 pixels wide and 24 apart, from x = 72 to 180.
             for (int i = 0; i < 5; ++i)
                 p.Fill(Box(72 + i * 24.f, 60, 84 + i * 24.f, 210, 5), grey);
             // The rail comes last, to cover the upper ends of the bars.
             p.Fill(Box(58, 60, 198, 74, 5), grey);
         }},
        {"Boss_Office", 210.f,
         [&](Picture& p) {
             p.Fill(Box(56, 100, 200, 196, 14), INK);
             p.Fill(Box(62, 106, 194, 190, 10), Hsv(25, 0.6f, 0.6f));
             p.Fill(Box(100, 76, 156, 108, 8), INK);
             p.Fill(Box(108, 84, 148, 104, 4), Hsv(210, 0.3f, 0.95f));
             p.Fill(Box(120, 136, 136, 156, 3), gold);
         }},
        {"Boss_Road", 45.f,
         [&](Picture& p) {
             p.Fill(Polygon({{128, 48}, {186, 196}, {70, 196}}), Hsv(22, 0.9f, 1.f));
             // The box spans the full width, and And trims it to the triangle, so the white band
             // follows the slanted sides.
             p.Fill(And(Polygon({{128, 48}, {186, 196}, {70, 196}}), Box(0, 100, 256, 124)), WHITE);
             p.Fill(And(Polygon({{128, 48}, {186, 196}, {70, 196}}), Box(0, 148, 256, 170)), WHITE);
             p.Fill(Box(54, 192, 202, 210, 6), INK);
         }},
        {"Boss_Hospital", 0.f,
         [&](Picture& p) {
             p.Fill(Circle(128, 128, 78), WHITE);
             p.Fill(Or(Box(110, 74, 146, 182, 6), Box(74, 110, 182, 146, 6)), red);
         }},
        {"Boss_Home", 120.f,
         [&](Picture& p) {
             p.Fill(Polygon({{128, 48}, {210, 120}, {46, 120}}), red);
             p.Fill(Box(70, 116, 186, 204, 4), Hsv(40, 0.35f, 1.f));
             p.Fill(Box(112, 146, 144, 204, 4), Hsv(25, 0.7f, 0.55f));
             p.Fill(Box(82, 132, 104, 154, 2), Hsv(200, 0.5f, 1.f));
         }},
        {"Boss_School", 270.f,
         [&](Picture& p) {
             p.Fill(Polygon({{128, 70}, {214, 110}, {128, 150}, {42, 110}}), INK);
             p.Fill(Box(82, 120, 174, 176, 10), INK);
             p.Fill(Box(200, 110, 206, 170, 2), gold);
             p.Fill(Circle(203, 174, 9), gold);
         }},
        {"Boss_Police", 230.f,
         [&](Picture& p) {
             p.Fill(Star(128, 132, 86, 40), gold);
             p.Fill(Circle(128, 132, 30), Hsv(230, 0.7f, 0.5f));
             p.Fill(Star(128, 132, 20, 9), gold);
         }},
    };
    for (const Boss& boss : bosses) {
        Picture pic(256, 256);
        pic.Fill(Circle(128, 128, 126), INK);
        pic.Fill(Circle(128, 128, 119), Hsv(boss.Hue, 0.45f, 0.95f));
        // A translucent ring 7 pixels inside the plate's edge. It goes before the symbol, which
        // may cover it.
        pic.Fill(Ring(128, 128, 112, 104), Rgba{1.f, 1.f, 1.f, 0.7f});
        boss.Symbol(pic);
        pic.Save(pOut / "BossIcons" / (std::string(boss.Name) + ".png"));
    }
}

// ---- pictures with words -----------------------------------------------------------------------

void WordPictures(const std::filesystem::path& pOut, Font& pLatin, Font& pCjk) {
    struct Words {
        const char* File;
        const char* Text[3]; // Chinese, English, Japanese
        Rgba Fill;
        int Width, Height;
    };
    // Text is sized by the picture's height alone and isn't shrunk to fit, so a longer word needs
    // a larger Width or its ends are cut off.
    const Words words[] = {
        {"Wanted", {"通缉", "WANTED", "指名手配"}, {0.86f, 0.16f, 0.16f, 1.f}, 320, 110},
        {"Victory", {"胜利", "VICTORY", "勝利"}, {0.98f, 0.78f, 0.20f, 1.f}, 700, 200},
        {"Defeat", {"失败", "DEFEATED", "失敗"}, {0.60f, 0.62f, 0.70f, 1.f}, 700, 200},
    };
    // In the same order as Text. The font choice below also relies on English being index 1.
    const char* const suffix[3] = {"_zh", "_en", "_ja"};
    for (const Words& w : words)
        for (int lang = 0; lang < 3; ++lang) {
            Picture pic(w.Width, w.Height);
            const float h = static_cast<float>(w.Height);
            // Corner radii and text size are fractions of the height: a height of 200 gives an
            // outer radius of 50 and text of 124 pixels.
            pic.Fill(Box(4, 4, w.Width - 4.f, h - 4.f, h * 0.25f), INK);
            pic.Fill(Box(10, 10, w.Width - 10.f, h - 10.f, h * 0.2f), w.Fill);
            Font& font = lang == 1 ? pLatin : pCjk;
            font.Draw(pic, w.Text[lang], w.Width * 0.5f, h * 0.5f, h * 0.62f, WHITE, INK, 3);
            pic.Save(pOut / (std::string(w.File) + suffix[lang] + ".png"));
        }
}

} // namespace

// Exits with 2 when the content folder is not given, 1 when a font does not load and 0 at the end.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rk_icongen <content dir> [latin font] [cjk font]\n");
        return 2;
    }
    const std::filesystem::path content = argv[1];
    const std::string latinPath = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::string cjkPath =
        argc > 3 ? argv[3] : "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    Font latin, cjk;
    // Both fonts must load before the first picture is drawn, so a missing font leaves the
    // existing pictures untouched. The message names both paths, as the test doesn't tell which
    // one failed.
    if (!latin.Load(latinPath) || !cjk.Load(cjkPath)) {
        std::fprintf(stderr, "rk_icongen: cannot read the fonts '%s' and '%s'\n", latinPath.c_str(),
                     cjkPath.c_str());
        return 1;
    }
    RoleIcons(content / "Textures" / "Icons", latin);
    BossIcons(content / "Textures" / "Icons");
    WordPictures(content / "Textures" / "UI", latin, cjk);
    std::printf("rk_icongen: pictures written under %s/Textures\n", content.string().c_str());
    return 0;
}
