/*
 * Makes the audio components and the clip loader available to content. Volume and mute are bound
 * to their setters, not to fields, so loaded values are clamped and live voices re-levelled.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace rk {

void RegisterAudioTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property("volume", &AudioSource::SetVolume)
        .Property("mute", &AudioSource::SetMute);
    registry.Component<AudioListener>("AudioListener");
    Resources::RegisterLoader<AudioClip>(LoadAudioClip);
}

} // namespace rk
