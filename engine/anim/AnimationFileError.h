#pragma once
#include "engine/platform/Assets.h"

namespace engine {

// An animation file (a clip or a controller) that cannot be read or is malformed; the message
// reads "<file>: <place>: <what is wrong>".
class AnimationFileError : public AssetError {
public:
    using AssetError::AssetError;
};

}  // namespace engine
