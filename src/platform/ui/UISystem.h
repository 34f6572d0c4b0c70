#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class Canvas;
class Graphic;
class Selectable;

/// The UI's frame work: lays out every canvas, routes queued pointer and key events to the topmost
/// raycast target (in OnInput), and builds the draw list the renderer consumes (in OnRender).
class UISystem final : public EngineSystem {
public:
    /// Pixels a pointer travels before a drag starts (for handlers that use the threshold).
    static constexpr float DRAG_THRESHOLD = 10.f;

    UISystem();

    /// The running engine's UI system, created on first use; null without an engine.
    static UISystem* Get();
    /// The running engine's UI system if it exists already.
    static UISystem* Find();
    /// The screen the canvases fill (the device's screen size).
    static glm::ivec2 ScreenSize();

    void AddCanvas(Canvas* pCanvas);
    void RemoveCanvas(Canvas* pCanvas);

    enum class PointerAction { Down, Move, Up };
    /// Queues a pointer event for the next OnInput.
    void QueuePointer(PointerAction pAction, int pPointerId, glm::vec2 pScreen);
    void QueueText(std::string_view pUtf8);
    void QueueKey(UiKey pKey);
    /// The keyboard's stick axes, each -1..1.
    glm::vec2 KeyAxis() const { return mKeyAxis; }
    void SetKeyAxis(glm::vec2 pAxis);

    /// Lays everything out now and refreshes the draw order (the frame hooks call this).
    void Rebuild();
    /// The draw list built by the last OnRender (or Rebuild).
    const DrawList& drawList() const { return mDrawList; }
    /// The topmost graphic the pointer would hit at a screen point, or null (lays out first).
    Graphic* RaycastTopmost(glm::vec2 pScreen);
    /// Every graphic hit at a screen point, topmost first (lays out first).
    void RaycastAll(glm::vec2 pScreen, std::vector<Graphic*>& pOut);

    /// The control that last took a press (an input field takes typed text), or null.
    Selectable* selected() const { return mSelected.Get(); }
    void SetSelected(Selectable* pSelectable);

    /// True when objects were destroyed since the draw list was built: it may point at freed labels.
    bool drawListStale() const;

    void OnInput() override;
    void OnRender() override;
    /// After the frame's destructions and scene load: Rebuild() again if they left the draw list stale.
    void OnEndOfFrame() override;

private:
    struct Layer {
        Canvas* Root;
        int Order;
        size_t Sequence;
    };
    struct PointerState {
        int Id = 0;
        glm::vec2 Position{0.f};
        glm::vec2 PressPosition{0.f};
        Ref<GameObject> Press;
        Ref<GameObject> Drag;
        bool Dragging = false;
        bool EligibleForClick = false;
    };
    struct QueuedEvent {
        enum class Kind { Pointer, Text, Key } Type;
        PointerAction Action = PointerAction::Down;
        int PointerId = 0;
        glm::vec2 Position{0.f};
        UiKey Key = UiKey::Return;
        size_t TextStart = 0;
        size_t TextLength = 0;
    };

    void Visit(GameObject* pObject, const RectTransform::Layout& pParent, bool pLayerRoot, int pMaskDepth);
    GameObject* ObjectUnder(glm::vec2 pScreen);
    PointerState* FindPointer(int pId);
    void HandlePointer(const QueuedEvent& pEvent);
    void PointerDown(int pId, glm::vec2 pScreen);
    void PointerMove(int pId, glm::vec2 pScreen);
    void PointerUp(int pId, glm::vec2 pScreen);
    PointerEventData MakeEvent(const PointerState& pState, glm::vec2 pDelta, GameObject* pCurrent) const;

    std::vector<Canvas*> mCanvases;
    std::vector<size_t> mCanvasSequence;
    size_t mNextSequence = 0;
    std::vector<Layer> mLayers;
    std::vector<Graphic*> mGraphics;
    DrawList mDrawList;
    uint64_t mBuiltAtDestroyCount = 0;
    std::vector<PointerState> mPointers;
    std::vector<QueuedEvent> mQueue;
    std::vector<QueuedEvent> mProcessing;
    std::string mTextBuffer;
    std::string mProcessingText;
    glm::vec2 mKeyAxis{0.f};
    Ref<Selectable> mSelected;
};

/// Input for the UI from the window backend, the autoplay bot or a test. Positions are screen pixels
/// with the origin at the lower-left corner; events take effect in the next frame's input phase.
class UIInput {
public:
    static void PointerDown(int pPointerId, glm::vec2 pScreen);
    static void PointerMove(int pPointerId, glm::vec2 pScreen);
    static void PointerUp(int pPointerId, glm::vec2 pScreen);
    /// Down and up at one point (pointer 0).
    static void Click(glm::vec2 pScreen);
    /// The keyboard stick (WASD / arrows), each axis -1..1.
    static void SetKeyAxis(float pHorizontal, float pVertical);
    /// Typed text for the focused input field.
    static void TypeText(std::string_view pUtf8);
    static void PressKey(UiKey pKey);
};

} // namespace rk
