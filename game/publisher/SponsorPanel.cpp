#include "game/publisher/SponsorPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "game/services/SdkManager.h"

void SponsorPanel::VisitFields(SponsorPanel& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("countdownText", s.countdownText);
    f.Field("countdownRing", s.countdownRing);
    f.Field("ball", s.ball);
    f.Field("coin", s.coin);
    f.Field("bounceHeight", s.bounceHeight);
    f.Field("bounceSeconds", s.bounceSeconds);
}

publisher::SimulatedAdService* SponsorPanel::Video() {
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    if (!sdk) return nullptr;
    // Only the desktop's own network has a panel; another network draws its videos itself.
    auto* video = dynamic_cast<publisher::SimulatedAdService*>(&sdk->services().rewardedVideos());
    return video && video->showsPanel() ? video : nullptr;
}

int SponsorPanel::CountdownNumber(float secondsLeft) {
    return std::max(0, static_cast<int>(std::ceil(secondsLeft - 1e-4f)));
}

void SponsorPanel::Awake() {
    SC_UI_Screen::Awake();
    Instance = this;
    if (const engine::RectTransform* b = ball.Get()) ballRest = b->anchoredPosition(), restKnown = true;
}

void SponsorPanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SponsorPanel::OnClickClose() {
    if (publisher::SimulatedAdService* video = Video()) video->CloseEarly();
    if (isShown()) ShowScreen(false);
}

void SponsorPanel::Update() {
    const publisher::SimulatedAdService* video = Video();
    const bool showing = video && video->IsShowing();
    if (showing != isShown()) ShowScreen(showing);
    if (showing) Animate(*video);
}

void SponsorPanel::Animate(const publisher::SimulatedAdService& video) {
    const float left = video.secondsLeft();
    if (engine::Text* text = countdownText.Get()) text->text = std::to_string(CountdownNumber(left));
    if (engine::Image* ring = countdownRing.Get())
        ring->fillAmount = video.videoLength() > 0.0f ? std::clamp(left / video.videoLength(), 0.0f, 1.0f) : 0.0f;
    // The card moves on the video's own clock, so it starts from rest each time it is shown.
    const float played = std::max(0.0f, video.videoLength() - left);
    constexpr float kPi = 3.14159265f;
    if (engine::RectTransform* b = ball.Get(); b && restKnown && bounceSeconds > 0.0f) {
        const float phase = played / bounceSeconds;
        b->SetAnchoredPosition(ballRest + glm::vec2(0.0f, bounceHeight * std::abs(std::sin(kPi * phase))));
        // Squashed a little as it meets the floor.
        const float squash = 1.0f - 0.15f * std::pow(std::cos(kPi * phase), 8.0f);
        b->transform().SetLocalScale(glm::vec3(2.0f - squash, squash, 1.0f));
    }
    // A coin turning about its upright axis: its width follows the cosine of the turn.
    if (engine::RectTransform* c = coin.Get())
        c->transform().SetLocalScale(glm::vec3(std::max(0.08f, std::abs(std::cos(kPi * played * 0.9f))), 1.0f, 1.0f));
}
