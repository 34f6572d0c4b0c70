#pragma once

#include "platform/core/Engine.h"

#include <vector>

namespace rk {

class Animator;

/// Steps every enabled animator once per frame, after Update and tweens (OnAnimators).
class AnimatorSystem final : public EngineSystem {
public:
    AnimatorSystem();
    void OnAnimators() override;
    /// Animators registered (enabled and active).
    int Count() const;

private:
    friend class Animator;
    void Register(Animator* pAnimator);
    void Unregister(Animator* pAnimator);

    std::vector<Animator*> mAnimators;
    bool mUpdating = false;
    bool mDirty = false;
};

} // namespace rk
