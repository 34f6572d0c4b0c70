#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace rk {

class AudioSource;

/// One sound that was started, as the silent backend (and every backend) records it for tests.
struct PlayRecord {
    std::shared_ptr<const AudioClip> Clip;
    /// The source that played it.
    ObjectHandle Source;
    /// Source volume times the one-shot scale, before the listener volume.
    float Volume = 1.f;
    bool Loop = false;
    bool OneShot = false;
};

/// The engine's sound service: owns the backend and the voices of every audio source.
class AudioSystem final : public EngineSystem {
public:
    /// Most play records kept; older ones are dropped.
    static constexpr size_t MAX_RECORDS = 4096;

    AudioSystem();
    ~AudioSystem() override;

    /// The running engine's audio system (created on first use); null without an engine.
    static AudioSystem* Get();
    /// The running engine's audio system if it exists already (never creates one).
    static AudioSystem* Find();
    /// Whether systems created from now on try the sound device (the app turns it on; tests keep silence).
    static void SetUseDevice(bool pUseDevice);

    AudioBackend& Backend() { return *mBackend; }
    /// Replaces the backend (stops every voice first).
    void SetBackend(std::unique_ptr<AudioBackend> pBackend);

    /// Every sound started since the system was created or the records were cleared, oldest first.
    const std::vector<PlayRecord>& Played() const { return mRecords; }
    void ClearPlayed() { mRecords.clear(); }

    /// Voice bookkeeping for AudioSource.
    VoiceId StartVoice(AudioSource& pSource, const std::shared_ptr<const AudioClip>& pClip, float pScale,
                       bool pLoop, bool pOneShot);
    void StopVoicesOf(const AudioSource& pSource, bool pOnlyMain = false);
    bool IsPlaying(const AudioSource& pSource) const;
    /// Re-levels the voices of a source after its volume or mute changed.
    void Relevel(const AudioSource& pSource);
    /// Re-levels every voice after the listener volume changed.
    void RelevelAll();

    /// Master volume 0..1 (AudioListener::volume).
    float ListenerVolume() const { return mListenerVolume; }
    void SetListenerVolume(float pVolume);

    /// Enabled listeners (one is expected).
    int ListenerCount() const { return mListeners; }
    void AddListener();
    void RemoveListener();

    void OnEndOfFrame() override;

private:
    struct Voice {
        VoiceId Id;
        ObjectHandle Source;
        float Scale;
        bool OneShot;
    };
    float EffectiveVolume(const AudioSource& pSource, float pScale) const;

    std::unique_ptr<AudioBackend> mBackend;
    std::vector<Voice> mVoices;
    std::vector<PlayRecord> mRecords;
    float mListenerVolume = 1.f;
    int mListeners = 0;
    bool mWarnedListeners = false;
};

} // namespace rk
