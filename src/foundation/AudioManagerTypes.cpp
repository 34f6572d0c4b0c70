/*
 * Describes the sound kinds, the packs and the manager to the type registry under text names,
 * working from the inside out: the enum, the struct with a field of that enum, then the component
 * that holds a list of those structs.
 */
#include "foundation/AudioManagerTypes.h"

#include "foundation/AudioManager.h"
#include "platform/assets/TypeRegistry.h"

void RegisterAudioManagerTypes() {
    auto& registry = rk::TypeRegistry::Instance();
    registry.Enum<SoundType>("SoundType", {{"None", SoundType::None},
                                           {"Kick_Normal", SoundType::Kick_Normal},
                                           {"Kick_Door", SoundType::Kick_Door},
                                           {"Enemy_Die", SoundType::Enemy_Die},
                                           {"Crumble_Wood", SoundType::Crumble_Wood},
                                           {"Crumble_Pot", SoundType::Crumble_Pot},
                                           {"Crumble_Wall", SoundType::Crumble_Wall},
                                           {"Fall_Water", SoundType::Fall_Water},
                                           {"Bomb_Explode", SoundType::Bomb_Explode}});
    registry.Struct<SoundPack>("SoundPack")
        .Field("myType", &SoundPack::myType)
        .Field("myClips", &SoundPack::myClips);
    // Just the fields a scene may set are listed; the effects source, lookup table and switch are
    // run-time state the manager sets itself.
    registry.Component<AudioManager>("AudioManager")
        .Field("soundPacks", &AudioManager::soundPacks)
        .Field("mAudioListener", &AudioManager::mAudioListener)
        .Field("mMusicPlayer", &AudioManager::mMusicPlayer);
}
