#pragma once
// The game's own data folder, read in place, for tests that build from the files the game ships.
#include <string>

#include "engine/platform/Assets.h"

namespace test_support {

inline const engine::Assets& ShippedData() {
    static const engine::Assets assets(std::string(DD_SOURCE_DIR) + "/data");
    return assets;
}

}  // namespace test_support
