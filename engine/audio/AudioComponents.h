#pragma once
// AudioSource as the data files name it, and WAV files as shared clips ("sounds/coin.wav").
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
