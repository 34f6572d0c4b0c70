#pragma once

#include <glm/vec2.hpp>

namespace rk {

class GameObject;

/// One pointer's event as handlers see it; positions are screen pixels (origin lower-left, y up).
struct PointerEventData {
    /// Mouse 0, or the touch's id.
    int PointerId = 0;
    glm::vec2 Position{0.f};
    glm::vec2 PressPosition{0.f};
    /// Movement since the last event of this pointer.
    glm::vec2 Delta{0.f};
    /// True between begin-drag and end-drag.
    bool Dragging = false;
    /// The object the pointer went down on (the one receiving press events), or null.
    GameObject* PointerPress = nullptr;
    /// The object under the pointer at this event, or null.
    GameObject* PointerCurrent = nullptr;
};

/// Receives pointer-down on its object or a child.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& pEvent) = 0;
};
/// Receives pointer-up for a press that went down on it.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& pEvent) = 0;
};
/// Receives a click: down and up on the same handler without a drag taking the press away.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& pEvent) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& pEvent) = 0;
};
/// Receives pointer movement while pressed; without the threshold a drag starts with the first move.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& pEvent) = 0;
    /// Whether the pointer must travel the drag threshold before dragging starts.
    virtual bool UseDragThreshold() const { return true; }
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& pEvent) = 0;
};

/// A component that can veto raycasts on its object's graphic and on every graphic below it.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    /// False makes the pointer miss this object's graphics and those of its descendants.
    virtual bool IsRaycastLocationValid(glm::vec2 pScreenPoint) const = 0;
};

} // namespace rk
