#pragma once
// One row of the league board, as the row templates give it: rank, name, points and flag.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/NamesGenerator.h"

class UserLeaderBoard : public engine::Component {
public:
    // ---- scene data (the row template's own parts)
    engine::Handle<engine::Text> rank, userName, points;
    engine::Handle<engine::Image> countryFlag;

    static void VisitFields(UserLeaderBoard& u, engine::FieldVisitor& f);

    // A missing flag picture leaves the flag undrawn rather than a white square.
    void SetUp(const FlagPicture& flag, const std::string& name, int pointsValue);
    // Numbers as plain decimal integers.
    void ChangeRank(int rankValue, int pointsValue);
};
