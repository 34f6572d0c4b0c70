/*
 * Each hook runs after the object is switched, so OnOpen finds IsOpened() true and OnClose finds
 * it false.
 */
#include "screens/BasePanel.h"

#include "platform/core/GameObject.h"

bool BasePanel::IsOpened() const {
    return gameObject()->activeSelf();
}

void BasePanel::Open() {
    gameObject()->SetActive(true);
    OnOpen();
}

void BasePanel::Close() {
    gameObject()->SetActive(false);
    OnClose();
}
