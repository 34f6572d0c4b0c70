/*
 * Keeps a list of raw Animator pointers and advances each by scaled or unscaled time once per
 * OnAnimators call. Unregistering during that pass only empties a slot, so the indices of the
 * others hold until the pass ends and the empty slots are erased together.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace rk {

AnimatorSystem::AnimatorSystem() {
    mAnimators.reserve(64);
}

void AnimatorSystem::Register(Animator* pAnimator) {
    if (std::find(mAnimators.begin(), mAnimators.end(), pAnimator) == mAnimators.end())
        mAnimators.push_back(pAnimator);
}

void AnimatorSystem::Unregister(Animator* pAnimator) {
    auto it = std::find(mAnimators.begin(), mAnimators.end(), pAnimator);
    if (it == mAnimators.end()) return;
    // A clip may switch objects off while animators run: the slot is emptied now, removed after.
    if (mUpdating) {
        *it = nullptr;
        mDirty = true;
    } else {
        mAnimators.erase(it);
    }
}

int AnimatorSystem::Count() const {
    return static_cast<int>(
        std::count_if(mAnimators.begin(), mAnimators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::OnAnimators() {
    mUpdating = true;
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Fixed before the loop: an animator registered during the pass lands at or after this index
    // and first advances in the next pass. Indexing also survives the reallocation that push_back
    // may cause.
    const size_t count = mAnimators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = mAnimators[i];
        if (a == nullptr) continue;
        a->Advance((a->UpdateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled) * a->Speed);
    }
    mUpdating = false;
    if (mDirty) {
        mAnimators.erase(std::remove(mAnimators.begin(), mAnimators.end(), nullptr), mAnimators.end());
        mDirty = false;
    }
}

} // namespace rk
