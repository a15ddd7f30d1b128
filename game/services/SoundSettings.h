#pragma once
// The named clips the sound manager plays, read from a shipped table ("sounds/sounds.csv"):
//
//   name,file
//   Coin3D,Coin3D.wav
//
// The header line is optional; blank lines and lines starting with '#' are skipped. Files are
// relative to the table's folder. A name may appear on several lines: every clip listed under
// it plays together.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class Assets;
}

// One named clip. Declared outside SoundManager because SoundSettings holds a list of them and
// SoundManager holds a SoundSettings; SoundManager::SoundEffect names this same type.
struct SoundEffect {
    std::string s_SoundEffectName;
    std::shared_ptr<const engine::AudioClip> Audio_Clip;
};

class SoundSettings {
public:
    std::vector<SoundEffect> Li_SoundEffects;

    // Reads the table and its clips. A table that is missing or has a malformed line throws
    // engine::AssetError naming the file (and the line). A listed WAV that is missing or cannot be
    // decoded is logged with its file name and left out: one broken sound must not silence the rest.
    static SoundSettings Load(const engine::Assets& assets, std::string_view table);
};
