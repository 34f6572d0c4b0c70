#pragma once

#include "foundation/SoundType.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <vector>

/// The clips of one sound kind, as the scene lists them.
struct SoundPack {
    SoundType myType = SoundType::None;
    std::vector<std::shared_ptr<const rk::AudioClip>> myClips;
};
