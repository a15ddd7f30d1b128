/*
 * Fills one leaderboard row: SetUp writes the flag, name and points, while ChangeRank writes the
 * rank and refreshes the points, so a new row needs both.
 */
#include "game/meta/UserLeaderBoard.h"

void UserLeaderBoard::VisitFields(UserLeaderBoard& u, engine::FieldVisitor& f) {
    f.Field("rank", u.rank);
    f.Field("userName", u.userName);
    f.Field("points", u.points);
    f.Field("countryFlag", u.countryFlag);
}

void UserLeaderBoard::SetUp(const FlagPicture& flag, const std::string& name, int pointsValue) {
    if (engine::Image* image = countryFlag.Get()) {
        image->sprite = flag.texture;
        // Without a texture the image is switched off, so no blank picture or earlier flag shows.
        image->SetEnabled(flag.texture != nullptr);
    }
    if (engine::Text* label = userName.Get()) label->text = name;
    if (engine::Text* label = points.Get()) label->text = std::to_string(pointsValue);
}

void UserLeaderBoard::ChangeRank(int rankValue, int pointsValue) {
    if (engine::Text* label = rank.Get()) label->text = std::to_string(rankValue);
    if (engine::Text* label = points.Get()) label->text = std::to_string(pointsValue);
}
