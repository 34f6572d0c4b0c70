#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace rk {

class Canvas;

/// Base of everything the UI draws: colour, raycast target, stencil masking and the material choice.
class Graphic : public Behaviour {
public:
    /// The authored colour.
    Color color;
    /// Whether the pointer can hit it.
    bool raycastTarget = true;
    /// Whether enclosing masks clip it.
    bool maskable = true;
    /// The base material (shader and stencil state before masking).
    UiMaterial material;

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) its object.
    Canvas* canvas() const;

    /// Runtime tint (button states) multiplied with the colour.
    Color tint() const { return mTint; }
    void SetTint(Color pTint) { mTint = pTint; }
    /// Runtime alpha (a check box's mark) multiplied with the colour's.
    float canvasAlpha() const { return mCanvasAlpha; }
    void SetCanvasAlpha(float pAlpha) { mCanvasAlpha = pAlpha; }
    /// Colour times tint times alpha: what is drawn.
    Color drawColor() const;

    /// Enabled masks on the ancestors, up to the nearest canvas that draws as its own layer. While the
    /// UI system's layout pass runs it answers the depth that pass handed down, without a walk.
    int StencilDepth() const;
    /// The material the graphic draws with: the base material through GetModifiedMaterial.
    UiMaterial materialForRendering() const { return GetModifiedMaterial(material); }
    /// Masked graphics test the stencil against every enclosing mask (equal to 2^depth - 1); a graphic
    /// that carries an active mask itself is left to the mask. Subclasses may choose another rule.
    virtual UiMaterial GetModifiedMaterial(const UiMaterial& pBase) const;

    /// True when the pointer at pScreenPoint hits it: active, a raycast target, inside its rectangle,
    /// and no raycast filter on it or an ancestor (up to a sorting canvas) vetoes the point.
    virtual bool Raycast(glm::vec2 pScreenPoint) const;
    /// Appends its draw commands (the UI system calls this with its resolved layout).
    virtual void Populate(DrawList& pList, const RectTransform::Layout& pLayout,
                          const UiMaterial& pMaterial) const;

protected:
    void Awake() override;
    /// Adds one textured quad in local coordinates to the current command's vertices.
    static void AddQuad(DrawList& pList, const RectTransform::Layout& pLayout, glm::vec2 pMin, glm::vec2 pMax,
                        glm::vec2 pUvMin, glm::vec2 pUvMax, Color pColor);
    /// Starts a triangle command.
    void BeginTriangles(DrawList& pList, const Texture* pTexture, const UiMaterial& pMaterial) const;
    /// Closes the command begun last (counts its vertices).
    static void EndTriangles(DrawList& pList);

private:
    friend class UISystem;
    /// The walk up the hierarchy, for calls outside the layout pass.
    int WalkStencilDepth() const;

    Color mTint;
    float mCanvasAlpha = 1.f;
    // Set by the layout pass for the graphic it is drawing, read back while sLayoutPass is on.
    int mLayoutDepth = 0;
    bool mLayoutOwnMask = false;
    static inline bool sLayoutPass = false;
};

} // namespace rk
