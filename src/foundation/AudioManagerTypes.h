#pragma once

/// Registers the audio manager, its sound kinds and packs for content.
void RegisterAudioManagerTypes();
