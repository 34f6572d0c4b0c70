#pragma once

#include "foundation/S_MonoSingleton.h"
#include "foundation/SoundPack.h"
#include "foundation/SoundType.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <vector>

/// Plays the game's sounds by kind: every request picks one clip of the kind at random. One switch
/// turns all sound on or off.
class AudioManager : public S_MonoSingleton<AudioManager> {
public:
    /// The clip lists, set in the scene; a later pack of a kind replaces an earlier one.
    std::vector<SoundPack> soundPacks;
    /// The scene's listener; one is attached to the manager's object when none is set.
    rk::Ref<rk::AudioListener> mAudioListener;
    /// The music source: the scene may set one that loops its music, else one is made when first needed.
    rk::Ref<rk::AudioSource> mMusicPlayer;

    /// Stores the switch and enables (on) or disables (off) the music and effect sources.
    void SetSoundOn(bool pIsOn);
    bool IsSoundOn() const { return mIsSoundOn; }
    /// Plays one clip of the kind once on the effects source (overlapping effects mix).
    void PlaySound(SoundType pType, float pVolumeScale = 1.f);
    /// Plays one clip of the kind in a loop on the music source.
    void PlayBGMusic(SoundType pType, float pVolumeScale = 1.f);
    /// Stops the music and clears its clip, whatever the switch.
    void StopBGMusic();
    /// Starts a looping clip on a new source of the manager's object and hands it to the caller, or null.
    rk::AudioSource* PlaySoundLoop(SoundType pType, float pVolumeScale = 1.f);
    /// Stops a source from PlaySoundLoop and removes it.
    void StopSoundLoop(rk::AudioSource* pAudioSrc);
    /// Plays one clip of the kind once on the caller's source.
    void PlaySound3D(rk::AudioSource* pAudioSrc, SoundType pType);
    /// A clip of the kind drawn uniformly, or null when the kind has none.
    std::shared_ptr<const rk::AudioClip> GetClip(SoundType pType) const;

    /// The music source (null until first needed).
    rk::AudioSource* MusicPlayer() const { return mMusicPlayer.Get(); }
    /// The effects source (null until first needed).
    rk::AudioSource* SoundPlayer() const { return mSoundPlayer.Get(); }

protected:
    void Initialize() override;

private:
    rk::AudioSource* EnsureSource(rk::Ref<rk::AudioSource>& pSlot);

    rk::Ref<rk::AudioSource> mSoundPlayer;
    /// Kind to the index of its pack in soundPacks, so later edits of a pack's list are seen.
    std::map<SoundType, size_t> mSoundDic;
    bool mIsSoundOn = true;
};
