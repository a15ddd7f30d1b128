#pragma once
// Text ids of data/localization.csv: an id is the row of the text in the table, the header row
// (Key,English,French,Spanish,German,Portuguese) being id 0. The ids are the table's contract with
// the code and the screens: never insert, delete or reorder a row; add new texts at the end and
// retire an old one by leaving its row in place.
//
// The end screen reads four of them itself: after a won level its title is kEndTitleWon (53) and
// its collect button kEndButtonWon (15); after a lost level kEndTitleLost (54) and kEndButtonLost
// (14). Every other id is given to an SC_LanguageClient on the label that shows it.
// An underscore in a text is a line break for clients with replace_underscores set.

namespace TextIds {

inline constexpr int kStartTapToPlay = 1;       // Tap to play
inline constexpr int kStartBonusLevel = 2;      // Bonus level!
inline constexpr int kStartShop = 3;            // Shop
inline constexpr int kStartSettings = 4;        // Settings
inline constexpr int kSettingsSound = 5;        // Sound
inline constexpr int kSettingsVibration = 6;    // Vibration
inline constexpr int kSettingsRateGame = 7;     // Rate the game
inline constexpr int kSettingsPrivacy = 8;      // Privacy settings
inline constexpr int kSettingsOn = 9;           // On
inline constexpr int kSettingsOff = 10;         // Off
inline constexpr int kRateTitle = 11;           // Enjoying Dunk Dash?
inline constexpr int kRateMessage = 12;         // Rate us 5 stars!_It helps us a lot.
inline constexpr int kRateLater = 13;           // Later
inline constexpr int kEndButtonLost = 14;       // Try again
inline constexpr int kEndButtonWon = 15;        // Collect
inline constexpr int kRateButton = 16;          // Rate
inline constexpr int kEndTriple = 17;           // Collect x3
inline constexpr int kCommonNoThanks = 18;      // No thanks
inline constexpr int kEndSkipLevel = 19;        // Skip level
inline constexpr int kEndGaugeTitle = 20;       // New hoop!
inline constexpr int kEndGaugeGetIt = 21;       // Get it
inline constexpr int kEndPoints = 22;           // Points
inline constexpr int kLeagueTitle = 23;         // League
inline constexpr int kLeagueRank = 24;          // Rank
inline constexpr int kLeagueBronze = 25;        // Bronze League
inline constexpr int kLeagueSilver = 26;        // Silver League
inline constexpr int kLeagueGold = 27;          // Gold League
inline constexpr int kLeaguePlatinum = 28;      // Platinum League
inline constexpr int kLeagueDiamond = 29;       // Diamond League
inline constexpr int kLeagueMaster = 30;        // Master League
inline constexpr int kLeaguePromoted = 31;      // Promoted!
inline constexpr int kLeagueReward = 32;        // League bonus
inline constexpr int kReviveTitle = 33;         // Continue?
inline constexpr int kReviveButton = 34;        // Revive
inline constexpr int kShopTitle = 35;           // Skins
inline constexpr int kShopUnlockRandom = 36;    // Unlock random
inline constexpr int kShopAllUnlocked = 37;     // All skins unlocked!
inline constexpr int kShopChestSkins = 38;      // Open chests to win these skins
inline constexpr int kChestTitle = 39;          // Open a chest!
inline constexpr int kChestTopPrize = 40;       // Top prize
inline constexpr int kChestKeysLeft = 41;       // Keys left
inline constexpr int kChestMoreKeys = 42;       // Get 3 more keys
inline constexpr int kGiftTitle = 43;           // A gift for you!
inline constexpr int kGiftOpen = 44;            // Open it
inline constexpr int kGiftTapToClose = 45;      // Tap to close
inline constexpr int kGiftNewSkin = 46;         // New skin!
inline constexpr int kCommonCoins = 47;         // Coins
inline constexpr int kConsentTitle = 48;        // Your privacy
inline constexpr int kConsentMessage = 49;      // We use data to show ads_and to improve the game._Do you agree?
inline constexpr int kConsentAccept = 50;       // Accept
inline constexpr int kConsentDecline = 51;      // Decline
inline constexpr int kConsentPolicy = 52;       // Privacy policy
inline constexpr int kEndTitleWon = 53;         // Level complete!
inline constexpr int kEndTitleLost = 54;        // Level failed
inline constexpr int kTutorialDrag = 55;        // Hold and drag to run
inline constexpr int kTutorialSwipe = 56;       // Swipe to dodge
inline constexpr int kTutorialDoubleTap = 57;   // Double tap to dunk
inline constexpr int kTutorialGauge = 58;       // Tap at the right moment!
inline constexpr int kTutorialAvoid = 59;       // Avoid the defenders!
inline constexpr int kTutorialTrampoline = 60;  // Jump on the trampoline!
inline constexpr int kTutorialShot = 61;        // Run into the circle to shoot
inline constexpr int kDunkPerfect = 62;         // Perfect!
inline constexpr int kDunkGood = 63;            // Nice!
inline constexpr int kDunkFail = 64;            // Missed!
inline constexpr int kAdTitle = 65;             // Sponsored video
inline constexpr int kAdClose = 66;             // Close
inline constexpr int kAdUnavailable = 67;       // No video available right now
inline constexpr int kAdWatchToEnd = 68;        // Watch to the end to get your reward
inline constexpr int kHudLevel = 69;            // Level
inline constexpr int kHudMatchPoint = 70;       // Match point!
inline constexpr int kCommonLoading = 71;       // Loading...
inline constexpr int kCommonOk = 72;            // OK
inline constexpr int kCommonKeys = 73;          // Keys
inline constexpr int kEndHoopUnlocked = 74;     // Hoop unlocked!
inline constexpr int kSaveNotSaved = 75;        // Progress will not be saved until this is fixed:
inline constexpr int kDunkAlmost = 76;          // Almost!

// One past the last id of the shipped table.
inline constexpr int kCount = 77;

}  // namespace TextIds
