#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest {

/// A fresh headless engine per test, the default 1080 x 1920 screen and one root canvas scaled to it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        rk::Device::ResetForTests();
        mEngine = std::make_unique<rk::Engine>();
    }
    ~UiFixture() override {
        mEngine.reset();
        rk::Device::ResetForTests();
    }

    /// A root canvas with a scaler for the 1080 x 1920 reference resolution.
    rk::Canvas* MakeCanvas(const std::string& pName = "Canvas", int pSortingOrder = 0) {
        rk::GameObject* go = rk::GameObject::Create(pName);
        rk::Canvas* canvas = go->AddComponent<rk::Canvas>();
        canvas->sortingOrder = pSortingOrder;
        go->AddComponent<rk::CanvasScaler>();
        return canvas;
    }

    /// A child rectangle with explicit anchors, pivot, position and size.
    static rk::RectTransform* MakeRect(const std::string& pName, rk::Component* pParent, glm::vec2 pAnchorMin,
                                       glm::vec2 pAnchorMax, glm::vec2 pPivot, glm::vec2 pPosition,
                                       glm::vec2 pSize) {
        rk::GameObject* go = rk::GameObject::Create(pName);
        go->transform()->SetParent(pParent->transform(), false);
        rk::RectTransform* rt = rk::RectTransform::Of(go);
        rt->SetAnchorMin(pAnchorMin);
        rt->SetAnchorMax(pAnchorMax);
        rt->SetPivot(pPivot);
        rt->SetAnchoredPosition(pPosition);
        rt->SetSizeDelta(pSize);
        return rt;
    }

    /// A centred image of a size at a canvas position (pivot-centred, anchored at the parent's centre).
    template <class T = rk::Image>
    static T* MakeGraphic(const std::string& pName, rk::Component* pParent, glm::vec2 pPosition,
                          glm::vec2 pSize) {
        rk::RectTransform* rt =
            MakeRect(pName, pParent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), pPosition, pSize);
        return rt->gameObject()->AddComponent<T>();
    }

    /// A graphic that fills its parent.
    template <class T = rk::Image>
    static T* MakeFullGraphic(const std::string& pName, rk::Component* pParent) {
        rk::RectTransform* rt = MakeRect(pName, pParent, glm::vec2(0.f), glm::vec2(1.f), glm::vec2(0.5f),
                                         glm::vec2(0.f), glm::vec2(0.f));
        return rt->gameObject()->AddComponent<T>();
    }

    /// The screen point at a canvas position measured from the screen centre (the default screen maps
    /// canvas units 1:1 onto pixels).
    static glm::vec2 ScreenAt(glm::vec2 pFromCentre) { return glm::vec2(540.f, 960.f) + pFromCentre; }

    /// Queues a click and runs the frame that handles it.
    void ClickAt(glm::vec2 pScreen) {
        rk::UIInput::Click(pScreen);
        mEngine->StepFrame();
    }

    rk::UISystem& Ui() { return *rk::UISystem::Get(); }

    std::unique_ptr<rk::Engine> mEngine;
};

} // namespace uitest
