#pragma once
// The rules that tie the meta screens of a scene to the data they draw on, checked by
// `--check-data` on every scene it builds:
// - the chest screen deals one reward per chest, and exactly one of them is the top-prize slot
//   (-1): a second would pay coins in place of a skin, none would never give a skin;
// - every prize skin is a look the player's skin data holds: skin k wears jersey k - 1, and from
//   9 on also ball colour k - 9 of both ball lists; a skin outside them would be worn as the
//   default look. The chest's top prizes are the skins from 9 on, one per pair of prize pictures;
//   the timed gift's are the skins of every jersey, so from 9 on each jersey needs its colours;
//   and every skin of the shop (a button's position is its skin id) is one too;
// - the end screen has one hoop picture per hoop model, in the same order, so the hoop it offers
//   is the one the court builds.
// Each problem is one line naming the file and the field's place in it: the scene's, or the
// player's template for a jersey without its ball colours.
#include <string>
#include <vector>

#include "engine/data/JsonReader.h"

namespace engine {
class GameObject;
class ObjectBuilder;
}  // namespace engine

namespace app {

// `data`: the scene file as read; `scene`: the scene built asleep from it by `builder`, which also
// builds the player's and the hoop's templates beside it for their lists; `file`: the scene's path
// as the lines name it. A template that cannot be built is its own file's problem, not said here.
std::vector<std::string> CheckMetaRules(const engine::Json& data, engine::GameObject& scene,
                                        engine::ObjectBuilder& builder, const std::string& file);

}  // namespace app
