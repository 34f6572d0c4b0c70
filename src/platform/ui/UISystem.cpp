#include "platform/ui/UISystem.h"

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

namespace rk {
namespace {

/// An enabled component of pObject implementing I (behaviours must be active and enabled).
template <class I>
bool Handles(const Component* pComponent) {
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
    const Ref<GameObject> keep(pObject);
    const ObjectSnapshot<Component> components(pObject->components());
    for (size_t i = 0; keep != nullptr && i < components.size(); ++i) {
        Component* component = components.Get(i);
        if (Handles<I>(component)) pCall(*dynamic_cast<I*>(component));
    }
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
    mLayers.clear();
    mGraphics.clear();
    mDrawList.Clear();
    for (size_t i = 0; i < mCanvases.size(); ++i) {
        Canvas* canvas = mCanvases[i];
        if (canvas->isActiveAndEnabled() && canvas->IsSortingLayer())
            mLayers.push_back({canvas, canvas->sortingOrder, mCanvasSequence[i]});
    }
    std::sort(mLayers.begin(), mLayers.end(), [](const Layer& a, const Layer& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
    });
    for (const Layer& layer : mLayers)
        Visit(layer.Root->gameObject(), RectTransform::Layout{}, true);
}

void UISystem::Visit(GameObject* pObject, const RectTransform::Layout& pParent, bool pLayerRoot) {
    if (!pObject->activeInHierarchy()) return;
    RectTransform* rt = pObject->GetComponent<RectTransform>();
    if (rt == nullptr) return;
    if (!pLayerRoot)
        if (const Canvas* nested = pObject->GetComponent<Canvas>())
            if (nested->isActiveAndEnabled() && nested->overrideSorting) return;
    RectTransform::Layout layout;
    if (pLayerRoot) {
        layout = rt->ComputeLayout();
        const Canvas* canvas = pObject->GetComponent<Canvas>();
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
    Graphic* graphic = pObject->GetComponent<Graphic>();
    if (graphic != nullptr && !graphic->isActiveAndEnabled()) graphic = nullptr;
    Mask* mask = pObject->GetComponent<Mask>();
    if (mask != nullptr && !mask->MaskEnabled()) mask = nullptr;
    UiMaterial pop;
    bool popNeeded = false;
    if (graphic != nullptr) {
        UiMaterial draw = graphic->materialForRendering();
        if (mask != nullptr) popNeeded = mask->GetMaskMaterials(draw, draw, pop);
        graphic->Populate(mDrawList, layout, draw);
        mGraphics.push_back(graphic);
    }
    for (size_t i = 0; i < pObject->children().size(); ++i)
        Visit(pObject->children()[i].get(), layout, false);
    if (popNeeded) {
        const size_t first = mDrawList.Commands.size();
        graphic->Populate(mDrawList, layout, pop);
        for (size_t i = first; i < mDrawList.Commands.size(); ++i)
            mDrawList.Commands[i].MaskPop = true;
    }
}

void UISystem::OnRender() {
    Rebuild();
}

void UISystem::RaycastAll(glm::vec2 pScreen, std::vector<Graphic*>& pOut) {
    Rebuild();
    pOut.clear();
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
    mSelected = pSelectable;
    if (old != nullptr) old->OnDeselect();
    if (pSelectable != nullptr && mSelected.Get() == pSelectable) pSelectable->OnSelect();
}

UISystem::PointerState* UISystem::FindPointer(int pId) {
    for (PointerState& p : mPointers)
        if (p.Id == pId) return &p;
    return nullptr;
}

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
    const PointerEventData e = MakeEvent(*state, delta, nullptr);
    Execute<IDragHandler>(state->Drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UISystem::PointerUp(int pId, glm::vec2 pScreen) {
    PointerState* found = FindPointer(pId);
    if (found == nullptr) return;
    if (found->Position != pScreen) PointerMove(pId, pScreen);
    found = FindPointer(pId);
    PointerState state = *found;
    std::erase_if(mPointers, [pId](const PointerState& p) { return p.Id == pId; });
    GameObject* current = ObjectUnder(pScreen);
    GameObject* press = state.Press.Get();
    const PointerEventData e = MakeEvent(state, glm::vec2(0.f), current);
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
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
