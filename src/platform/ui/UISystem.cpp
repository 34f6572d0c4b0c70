/*
 * Builds the UI's draw list from the canvases and delivers queued input to the objects under the
 * pointer. Pointer, text and key events wait in a queue that OnInput drains in order, while
 * OnRender lays out and draws the sorting layers through Rebuild and the recursive Visit. Hit
 * tests run Rebuild too, so they see the current layout and replace mGraphics and mDrawList as
 * they go. Both lists hold raw pointers to components, which is why OnEndOfFrame rebuilds once
 * objects have been destroyed. A pointer's state lives in mPointers from press to release and ties
 * its down, drag, up and click events together.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Selectable.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace rk {
namespace {

/// An enabled component of pObject implementing I (behaviours must be active and enabled).
template <class I>
bool Handles(const Component* pComponent) {
    // A cast of null yields null, so a null component is simply no handler and Execute needs no
    // check of its own.
    if (dynamic_cast<const I*>(pComponent) == nullptr) return false;
    const auto* behaviour = dynamic_cast<const Behaviour*>(pComponent);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

/// The first object from pFrom upwards with a component that handles I.
template <class I>
GameObject* FindHandler(GameObject* pFrom) {
    for (GameObject* go = pFrom; go != nullptr; go = go->parent())
        for (const auto& component : go->components())
            if (Handles<I>(component.get())) return go;
    return nullptr;
}

/// Calls pCall on every handler of I the object has when the event starts; a handler may add or
/// destroy components meanwhile without hiding the next one from the event.
template <class I, class F>
void Execute(GameObject* pObject, F&& pCall) {
    if (pObject == nullptr) return;
    // keep is tested before each step, so the loop stops once a handler has destroyed the object.
    // Handles runs right before each call, so a component disabled by an earlier handler is
    // skipped.
    const Ref<GameObject> keep(pObject);
    const ObjectSnapshot<Component> components(pObject->components());
    for (size_t i = 0; keep != nullptr && i < components.size(); ++i) {
        Component* component = components.Get(i);
        if (Handles<I>(component)) pCall(*dynamic_cast<I*>(component));
    }
}

/// The UI parts of one object: the first component of each kind, or null.
struct UiParts {
    RectTransform* Rect = nullptr;
    Canvas* OwnCanvas = nullptr;
    Graphic* OwnGraphic = nullptr;
    Mask* OwnMask = nullptr;
};

enum PartBits : uint8_t { IS_RECT = 1, IS_CANVAS = 2, IS_GRAPHIC = 4, IS_MASK = 8 };

/// Which UI kinds a component's dynamic type is, found once per type. A failing dynamic_cast compares
/// type names all the way up the hierarchy; four of them per component per frame were most of the UI's
/// frame in bench/ui. The few component types of a program make a short list to scan.
uint8_t KindsOf(const Component& pComponent) {
    static std::vector<std::pair<const std::type_info*, uint8_t>> known;
    // typeid on the reference gives the dynamic type, and comparing addresses avoids comparing
    // names. Should one type show up under two addresses, it just gets a second entry with the
    // same bits.
    const std::type_info* type = &typeid(pComponent);
    for (const auto& entry : known)
        if (entry.first == type) return entry.second;
    uint8_t bits = 0;
    if (dynamic_cast<const RectTransform*>(&pComponent) != nullptr) bits |= IS_RECT;
    if (dynamic_cast<const Canvas*>(&pComponent) != nullptr) bits |= IS_CANVAS;
    if (dynamic_cast<const Graphic*>(&pComponent) != nullptr) bits |= IS_GRAPHIC;
    if (dynamic_cast<const Mask*>(&pComponent) != nullptr) bits |= IS_MASK;
    known.emplace_back(type, bits);
    return bits;
}

UiParts PartsOf(const GameObject& pObject) {
    UiParts parts;
    for (const auto& component : pObject.components()) {
        Component* c = component.get();
        const uint8_t bits = KindsOf(*c);
        // Component is the first, non-virtual base of each of these, so the downcasts are exact.
        if ((bits & IS_RECT) != 0 && parts.Rect == nullptr) parts.Rect = static_cast<RectTransform*>(c);
        if ((bits & IS_CANVAS) != 0 && parts.OwnCanvas == nullptr) parts.OwnCanvas = static_cast<Canvas*>(c);
        if ((bits & IS_GRAPHIC) != 0 && parts.OwnGraphic == nullptr)
            parts.OwnGraphic = static_cast<Graphic*>(c);
        if ((bits & IS_MASK) != 0 && parts.OwnMask == nullptr) parts.OwnMask = static_cast<Mask*>(c);
    }
    return parts;
}

} // namespace

UISystem::UISystem() {
    mGraphics.reserve(256);
    mLayers.reserve(16);
    mQueue.reserve(64);
    mProcessing.reserve(64);
    mPointers.reserve(16);
    mDrawList.Commands.reserve(256);
    mDrawList.Vertices.reserve(2048);
    mDrawList.Texts.reserve(64);
}

UISystem* UISystem::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? &engine->GetSystem<UISystem>() : nullptr;
}

UISystem* UISystem::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<UISystem>() : nullptr;
}

glm::ivec2 UISystem::ScreenSize() {
    return Device::ScreenSize();
}

// mCanvases and mCanvasSequence are parallel and must change together. Adding a canvas twice keeps
// its old number; removing and adding it again gives a higher one, which puts it above canvases
// with the same sorting order.
void UISystem::AddCanvas(Canvas* pCanvas) {
    if (std::find(mCanvases.begin(), mCanvases.end(), pCanvas) != mCanvases.end()) return;
    mCanvases.push_back(pCanvas);
    mCanvasSequence.push_back(mNextSequence++);
}

void UISystem::RemoveCanvas(Canvas* pCanvas) {
    for (size_t i = 0; i < mCanvases.size(); ++i)
        if (mCanvases[i] == pCanvas) {
            mCanvases.erase(mCanvases.begin() + static_cast<long>(i));
            mCanvasSequence.erase(mCanvasSequence.begin() + static_cast<long>(i));
            return;
        }
}

// Applies at once instead of through the queue. Each axis is clamped by itself, so (2, -0.5)
// becomes (1, -0.5); an input that isn't finite leaves the old axis in place.
void UISystem::SetKeyAxis(glm::vec2 pAxis) {
    if (!std::isfinite(pAxis.x) || !std::isfinite(pAxis.y)) return;
    mKeyAxis = glm::clamp(pAxis, glm::vec2(-1.f), glm::vec2(1.f));
}

void UISystem::QueuePointer(PointerAction pAction, int pPointerId, glm::vec2 pScreen) {
    if (!std::isfinite(pScreen.x) || !std::isfinite(pScreen.y)) return;
    QueuedEvent e{QueuedEvent::Kind::Pointer};
    e.Action = pAction;
    e.PointerId = pPointerId;
    e.Position = pScreen;
    mQueue.push_back(e);
}

void UISystem::QueueText(std::string_view pUtf8) {
    if (pUtf8.empty()) return;
    QueuedEvent e{QueuedEvent::Kind::Text};
    // An offset is stored, not a view, because mTextBuffer may reallocate as it grows. Queuing
    // "ab" and then "c" gives start 0, length 2 and start 2, length 1.
    e.TextStart = mTextBuffer.size();
    e.TextLength = pUtf8.size();
    mTextBuffer.append(pUtf8);
    mQueue.push_back(e);
}

void UISystem::QueueKey(UiKey pKey) {
    QueuedEvent e{QueuedEvent::Kind::Key};
    e.Key = pKey;
    mQueue.push_back(e);
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void UISystem::Rebuild() {
    // The count is taken before the walk, so a destruction counted during it still makes the list
    // stale.
    if (const Engine* engine = Engine::Current()) mBuiltAtDestroyCount = engine->DestroyCount();
    mLayers.clear();
    mGraphics.clear();
    mDrawList.Clear();
    for (size_t i = 0; i < mCanvases.size(); ++i) {
        Canvas* canvas = mCanvases[i];
        if (canvas->isActiveAndEnabled() && canvas->IsSortingLayer())
            mLayers.push_back({canvas, canvas->sortingOrder, mCanvasSequence[i]});
    }
    // Later layers draw on top. Sequence numbers are unique, so ties have a fixed result although
    // std::sort is not stable: orders 1, 0, 1 with sequences 0, 1, 2 draw as sequences 1, 0, 2.
    std::sort(mLayers.begin(), mLayers.end(), [](const Layer& a, const Layer& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
    });
    Graphic::sLayoutPass = true;
    for (const Layer& layer : mLayers)
        Visit(layer.Root->gameObject(), RectTransform::Layout{}, true, 0);
    Graphic::sLayoutPass = false;
}

// Walks depth first, drawing a parent before its children and resolving each child from its
// parent's layout. An inactive object, or one without a RectTransform, ends the walk for its whole
// subtree.
void UISystem::Visit(GameObject* pObject, const RectTransform::Layout& pParent, bool pLayerRoot,
                     int pMaskDepth) {
    if (!pObject->activeInHierarchy()) return;
    const UiParts parts = PartsOf(*pObject);
    RectTransform* rt = parts.Rect;
    if (rt == nullptr) return;
    // The layer's own root is exempt, since it would otherwise skip itself. Other canvases that
    // override sorting are left out with their subtree, so they don't draw in this layer's order.
    if (!pLayerRoot)
        if (const Canvas* nested = parts.OwnCanvas)
            if (nested->isActiveAndEnabled() && nested->overrideSorting) return;
    RectTransform::Layout layout;
    if (pLayerRoot) {
        layout = rt->ComputeLayout();
        const Canvas* canvas = parts.OwnCanvas;
        if (canvas->isRootCanvas() && canvas->renderMode != RenderMode::WorldSpace) {
            // The Transform of a screen-space root mirrors the screen mapping for code that reads it.
            Transform* t = pObject->transform();
            const glm::vec3 origin(layout.ToWorld[3]);
            const float scale = canvas->scaleFactor();
            if (t->localPosition() != origin) t->SetLocalPosition(origin);
            if (t->localScale() != glm::vec3(scale, scale, 1.f))
                t->SetLocalScale(glm::vec3(scale, scale, 1.f));
        }
    } else {
        rt->WriteTransform(pParent);
        layout = rt->ChildLayout(pParent);
    }
    Graphic* graphic = parts.OwnGraphic;
    if (graphic != nullptr && !graphic->isActiveAndEnabled()) graphic = nullptr;
    // A mask clips with the object's graphic; without an active one it clips nothing (as MaskEnabled).
    Mask* mask = graphic != nullptr ? parts.OwnMask : nullptr;
    if (mask != nullptr && !mask->isActiveAndEnabled()) mask = nullptr;
    UiMaterial pop;
    bool popNeeded = false;
    if (graphic != nullptr) {
        // pMaskDepth counts the active masks above this object, its own not included. Depth and
        // mask flag are set first, so the material is requested with this pass's values.
        graphic->mLayoutDepth = pMaskDepth;
        graphic->mLayoutOwnMask = mask != nullptr;
        UiMaterial draw = graphic->materialForRendering();
        if (mask != nullptr) popNeeded = mask->GetMaskMaterials(draw, draw, pop);
        graphic->Populate(mDrawList, layout, draw);
        mGraphics.push_back(graphic);
    }
    for (size_t i = 0; i < pObject->children().size(); ++i)
        Visit(pObject->children()[i].get(), layout, false, mask != nullptr ? pMaskDepth + 1 : pMaskDepth);
    if (popNeeded) {
        // The pop draws the mask's graphic again after its last descendant, so their commands fall
        // between the two. Populate may append no command or several, so the new ones are found by
        // the old list size.
        const size_t first = mDrawList.Commands.size();
        graphic->Populate(mDrawList, layout, pop);
        for (size_t i = first; i < mDrawList.Commands.size(); ++i)
            mDrawList.Commands[i].MaskPop = true;
    }
}

void UISystem::OnRender() {
    Rebuild();
}

// Compares counts instead of tracking objects, so a change in the engine's destroy count is enough
// to make the list stale.
bool UISystem::drawListStale() const {
    const Engine* engine = Engine::Current();
    return engine != nullptr && engine->DestroyCount() != mBuiltAtDestroyCount;
}

void UISystem::OnEndOfFrame() {
    // The list is drawn after the frame: it must not point at what the frame's end destroyed (the labels
    // of a level's whole UI when the next one loads).
    if (drawListStale()) Rebuild();
}

void UISystem::RaycastAll(glm::vec2 pScreen, std::vector<Graphic*>& pOut) {
    Rebuild();
    pOut.clear();
    // mGraphics is in draw order, so walking it backwards yields the topmost hit first. The test
    // comes before the decrement, which lets the unsigned index stop after 0.
    for (size_t i = mGraphics.size(); i-- > 0;)
        if (mGraphics[i]->Raycast(pScreen)) pOut.push_back(mGraphics[i]);
}

Graphic* UISystem::RaycastTopmost(glm::vec2 pScreen) {
    Rebuild();
    for (size_t i = mGraphics.size(); i-- > 0;)
        if (mGraphics[i]->Raycast(pScreen)) return mGraphics[i];
    return nullptr;
}

GameObject* UISystem::ObjectUnder(glm::vec2 pScreen) {
    Graphic* hit = RaycastTopmost(pScreen);
    return hit != nullptr ? hit->gameObject() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void UISystem::SetSelected(Selectable* pSelectable) {
    Selectable* old = mSelected.Get();
    if (old == pSelectable) return;
    // Stored before the callbacks, so they already see the new selection. OnDeselect may itself
    // select something else; the last test then withholds OnSelect from a control that is no
    // longer selected.
    mSelected = pSelectable;
    if (old != nullptr) old->OnDeselect();
    if (pSelectable != nullptr && mSelected.Get() == pSelectable) pSelectable->OnSelect();
}

UISystem::PointerState* UISystem::FindPointer(int pId) {
    for (PointerState& p : mPointers)
        if (p.Id == pId) return &p;
    return nullptr;
}

// Copies the state into a value, so the handlers of one event share the same data. pCurrent is
// null for drag events, because PointerMove does no hit test.
PointerEventData UISystem::MakeEvent(const PointerState& pState, glm::vec2 pDelta,
                                     GameObject* pCurrent) const {
    PointerEventData e;
    e.PointerId = pState.Id;
    e.Position = pState.Position;
    e.PressPosition = pState.PressPosition;
    e.Delta = pDelta;
    e.Dragging = pState.Dragging;
    e.PointerPress = pState.Press.Get();
    e.PointerCurrent = pCurrent;
    return e;
}

void UISystem::PointerDown(int pId, glm::vec2 pScreen) {
    // A second press without a release first ends the earlier one with its usual events, so an id
    // never has two entries in mPointers.
    if (FindPointer(pId) != nullptr) PointerUp(pId, pScreen);
    // With multi-touch off only the first finger counts until it lifts.
    if (!Device::MultiTouchEnabled() && !mPointers.empty()) return;
    mPointers.push_back({});
    PointerState& state = mPointers.back();
    state.Id = pId;
    state.Position = state.PressPosition = pScreen;
    GameObject* current = ObjectUnder(pScreen);

    Selectable* selectable = current != nullptr ? current->GetComponentInParent<Selectable>() : nullptr;
    SetSelected(selectable != nullptr && selectable->IsInteractable() ? selectable : nullptr);

    // Press and drag targets are looked up separately and may differ: a Toggle inside a scroll
    // area takes the press while the area takes the drag. The fallback lets an object with only a
    // click handler become eligible for a click.
    GameObject* press = FindHandler<IPointerDownHandler>(current);
    if (press == nullptr) press = FindHandler<IPointerClickHandler>(current);
    state.Press = press;
    state.EligibleForClick = press != nullptr;
    state.Drag = FindHandler<IDragHandler>(current);
    const PointerEventData e = MakeEvent(state, glm::vec2(0.f), current);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UISystem::PointerMove(int pId, glm::vec2 pScreen) {
    PointerState* state = FindPointer(pId);
    if (state == nullptr) return;
    const glm::vec2 delta = pScreen - state->Position;
    state->Position = pScreen;
    GameObject* drag = state->Drag.Get();
    if (drag == nullptr) return;
    if (!state->Dragging) {
        // One handler that wants the threshold is enough to apply it to the object. A Slider alone
        // asks for none, so it drags from the first move.
        bool threshold = false;
        for (const auto& component : drag->components())
            if (Handles<IDragHandler>(component.get()))
                threshold = threshold || dynamic_cast<IDragHandler*>(component.get())->UseDragThreshold();
        if (threshold && glm::distance(pScreen, state->PressPosition) < DRAG_THRESHOLD) return;
        state->Dragging = true;
        // A drag that goes to another object than the press (a scroll area) takes the press away.
        if (GameObject* press = state->Press.Get(); press != nullptr && press != drag) {
            const PointerEventData up = MakeEvent(*state, delta, nullptr);
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            state->Press = nullptr;
            state->EligibleForClick = false;
        }
        const PointerEventData begin = MakeEvent(*state, delta, nullptr);
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
    }
    // The move that starts a drag also delivers OnDrag, with the same delta. The target is fetched
    // again because OnBeginDrag may have destroyed it.
    const PointerEventData e = MakeEvent(*state, delta, nullptr);
    Execute<IDragHandler>(state->Drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UISystem::PointerUp(int pId, glm::vec2 pScreen) {
    PointerState* found = FindPointer(pId);
    if (found == nullptr) return;
    // A release at a new place first counts as a move, so drag handlers receive the last stretch.
    if (found->Position != pScreen) PointerMove(pId, pScreen);
    found = FindPointer(pId);
    // Copied and erased before the up and click events go out, so their handlers run with the
    // pointer already released.
    PointerState state = *found;
    std::erase_if(mPointers, [pId](const PointerState& p) { return p.Id == pId; });
    GameObject* current = ObjectUnder(pScreen);
    GameObject* press = state.Press.Get();
    const PointerEventData e = MakeEvent(state, glm::vec2(0.f), current);
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release to lead to the pressed object again, walking up from what is now
    // under the pointer. A press taken away by a drag is no longer eligible; a drag on the pressed
    // object itself leaves it so.
    if (press != nullptr && state.EligibleForClick && press == FindHandler<IPointerClickHandler>(current))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (state.Dragging)
        Execute<IEndDragHandler>(state.Drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void UISystem::HandlePointer(const QueuedEvent& pEvent) {
    switch (pEvent.Action) {
    case PointerAction::Down:
        PointerDown(pEvent.PointerId, pEvent.Position);
        break;
    case PointerAction::Move:
        PointerMove(pEvent.PointerId, pEvent.Position);
        break;
    case PointerAction::Up:
        PointerUp(pEvent.PointerId, pEvent.Position);
        break;
    }
}

void UISystem::OnInput() {
    if (mQueue.empty()) return;
    // Handlers may queue more input; that waits for the next frame.
    mProcessing.swap(mQueue);
    mProcessingText.swap(mTextBuffer);
    mQueue.clear();
    mTextBuffer.clear();
    for (const QueuedEvent& e : mProcessing) {
        switch (e.Type) {
        case QueuedEvent::Kind::Pointer:
            HandlePointer(e);
            break;
        case QueuedEvent::Kind::Text:
            // The selection is read for each event, so a press earlier in the same batch can
            // select the field that receives this text.
            if (auto* field = dynamic_cast<InputField*>(mSelected.Get()))
                field->AppendText(std::string_view(mProcessingText).substr(e.TextStart, e.TextLength));
            break;
        case QueuedEvent::Kind::Key:
            if (auto* field = dynamic_cast<InputField*>(mSelected.Get())) field->ProcessKey(e.Key);
            break;
        }
    }
    mProcessing.clear();
    mProcessingText.clear();
}

// ---------------------------------------------------------------------------------------------

void UIInput::PointerDown(int pPointerId, glm::vec2 pScreen) {
    if (UISystem* ui = UISystem::Get()) ui->QueuePointer(UISystem::PointerAction::Down, pPointerId, pScreen);
}
void UIInput::PointerMove(int pPointerId, glm::vec2 pScreen) {
    if (UISystem* ui = UISystem::Get()) ui->QueuePointer(UISystem::PointerAction::Move, pPointerId, pScreen);
}
void UIInput::PointerUp(int pPointerId, glm::vec2 pScreen) {
    if (UISystem* ui = UISystem::Get()) ui->QueuePointer(UISystem::PointerAction::Up, pPointerId, pScreen);
}
// Both events are queued back to back under pointer id 0, with no move between them.
void UIInput::Click(glm::vec2 pScreen) {
    PointerDown(0, pScreen);
    PointerUp(0, pScreen);
}
void UIInput::SetKeyAxis(float pHorizontal, float pVertical) {
    if (UISystem* ui = UISystem::Get()) ui->SetKeyAxis({pHorizontal, pVertical});
}
void UIInput::TypeText(std::string_view pUtf8) {
    if (UISystem* ui = UISystem::Get()) ui->QueueText(pUtf8);
}
void UIInput::PressKey(UiKey pKey) {
    if (UISystem* ui = UISystem::Get()) ui->QueueKey(pKey);
}

} // namespace rk
