/*
 * Keeps the two switches, their labels and the saved settings in step, and opens the store page
 * and the privacy dialog. InitSettings carries the save into the widgets; once Start has
 * subscribed the handlers, changes run the other way, from a switch into the save. Both directions
 * write the labels through ShowState.
 */
#include "game/ui/SC_SettingScreen.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/publisher/PublisherServices.h"
#include "game/save/SaveManager.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"
#include "game/services/TextIds.h"
#include "game/ui/SC_UIManager.h"

namespace {
// Has to equal the popup's s_screen_name exactly; with no match StaticShowScreen silently does
// nothing.
constexpr const char* kNotationScreen = "NotationScreen";
}  // namespace

void SC_SettingScreen::VisitFields(SC_SettingScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("toggleSound", s.toggleSound);
    f.Field("toggleVibration", s.toggleVibration);
    f.Field("txt_soundState", s.txt_soundState);
    f.Field("txt_vibrationState", s.txt_vibrationState);
    f.Field("storeLink", s.storeLink);
    f.Field("packageId", s.packageId);
}

void SC_SettingScreen::Awake() {
    instance = this;
    // Assigned on waking, so a replacement opener must be put in after Awake or it is overwritten.
    openUrl = &engine::Platform::OpenURL;
    SC_UI_Screen::Awake();
}

void SC_SettingScreen::Start() {
    InitSettings();
    // Subscribed after the switches are set, so that setting them from the save saves nothing.
    if (engine::Toggle* sound = toggleSound.Get()) Listen(sound->valueChanged, &SC_SettingScreen::EnableSound);
    if (engine::Toggle* vibration = toggleVibration.Get())
        Listen(vibration->valueChanged, &SC_SettingScreen::EnableVibration);
}

void SC_SettingScreen::OnDestroy() {
    // Only the current holder clears the pointer, so a newer screen that has taken it over stays
    // reachable.
    if (instance == this) instance = nullptr;
}

void SC_SettingScreen::InitSettings() {
    const SaveContainer::Settings& settings = SaveManager::saveContainer.settings;
    // Set silently, so no handler runs; that is why the labels and the volume are updated by hand
    // below.
    if (engine::Toggle* sound = toggleSound.Get()) sound->SetIsOn(settings.b_soundsOn, /*notify=*/false);
    if (engine::Toggle* vibration = toggleVibration.Get()) vibration->SetIsOn(settings.b_vibrationsOn, false);
    ShowState(txt_soundState, settings.b_soundsOn);
    ShowState(txt_vibrationState, settings.b_vibrationsOn);
    SoundManager::ApplySoundSetting(world());
}

void SC_SettingScreen::EnableSound(bool _b) {
    // Stored first: ApplySoundSetting is not passed the new value.
    SaveManager::saveContainer.settings.b_soundsOn = _b;
    SoundManager::ApplySoundSetting(world());
    ShowState(txt_soundState, _b);
    SaveManager::Save();
}

void SC_SettingScreen::EnableVibration(bool _b) {
    SaveManager::saveContainer.settings.b_vibrationsOn = _b;
    ShowState(txt_vibrationState, _b);
    SaveManager::Save();
}

void SC_SettingScreen::ShowState(const engine::Handle<engine::Text>& label, bool on) {
    // The word is looked up at this moment, so a label keeps its language until the next call.
    if (engine::Text* t = label.Get())
        t->text = SC_LanguageManager::GetText(on ? TextIds::kSettingsOn : TextIds::kSettingsOff);
}

// Joined with no separator, so storeLink must end right where the id begins: "id=" and "abc" give
// "id=abc".
std::string SC_SettingScreen::StorePageUrl() const { return packageId.empty() ? std::string() : storeLink + packageId; }

void SC_SettingScreen::OpenRateTheGame() {
    const std::string url = StorePageUrl();
    if (url.empty())
        engine::Log::Error(
            "SC_SettingScreen has no 'packageId': the UI scene file must name the store page to rate the game");
    else if (openUrl) openUrl(url);
    // Reached on every path, so the popup closes even when no page could be opened.
    DisplayPopupNotation(false);
}

void SC_SettingScreen::DisplayPopupNotation(bool _b) { SC_UIManager::StaticShowScreen(_b, kNotationScreen); }

void SC_SettingScreen::OnclickShowPrivacySettings() {
    // Set before the dialog is asked for, and also when there is no SDK manager to show it.
    SaveManager::saveContainer.listenToGdprEvent = true;
    if (SDKs::Manager* sdk = SDKs::Manager::Instance()) sdk->services().ShowPrivacyDialog();
}
