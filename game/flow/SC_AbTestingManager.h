#pragma once
// The installation's gameplay variant, chosen once at boot from the shipped share table
// (data/ab_testing.csv) and the player's saved random number, then fixed for the process.
//
// `none` is both "not chosen yet" and "the choice failed" (a malformed table, or a random number
// beyond the last band). The game plays `none` exactly like `normal`: regular levels, shot
// circles, no flip, no double tap, and the regular level at the tutorial slot. Only the analytics
// event tells them apart ("AbTesting:none").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

class SC_AbTestingManager : public engine::Component {
public:
    // The numbers are part of the saved analytics history; do not renumber.
    enum class testing_modes {
        none = 0,
        normal = 1,
        dodge = 2,
        fulldunk = 3,
        fulldunkwithoutcrosspromo = 4,
        fulldunkhard = 5
    };

    // One row of the table: a variant name and its share of the players.
    class Cl_AbClass {
    public:
        Cl_AbClass(std::string _name, float _rate) : s_name(std::move(_name)), f_rate(_rate) {}
        std::string s_name;
        float f_rate;
    };

    // `tableText` is the whole text of the table asset, `tableName` its file name for messages.
    // `forced` (the --variant option) replaces the chosen variant for this run only; the save
    // keeps the player's own random number.
    SC_AbTestingManager(std::string tableText, std::string tableName = "ab_testing.csv",
                        std::optional<testing_modes> forced = std::nullopt);

    static inline SC_AbTestingManager* _instance = nullptr;
    static inline testing_modes testing_value = testing_modes::none;

    std::string textAsset_Ab_testing;
    std::string textAssetName;
    char rowSeparator = '\n';
    char columnSeparator = ',';
    std::string s_ab_test;
    std::vector<Cl_AbClass> Li_ab_classes;
    std::optional<testing_modes> forcedValue;

    // Chooses the variant from the instance's table and SaveManager::saveContainer. A failure is
    // logged and leaves testing_value as it was.
    static void SetUpAbTesting();
    // Throws std::runtime_error naming the row when a row lacks its share or the share is not a
    // number. Rows read before the failure stay in Li_ab_classes.
    void UnpackData(const std::string& _s);
    // The name of the row whose band [sum before, sum before + share) holds the number; nothing
    // when the shares add up to the number or less.
    std::optional<std::string> GetCurrentTesting(float _current_random) const;

    static std::string_view ModeName(testing_modes mode);
    // Exact, case-sensitive match of a variant name.
    static std::optional<testing_modes> ParseMode(std::string_view name);

    void Awake() override;
    void OnDestroy() override;

private:
    void Choose();
    void ChooseFromTable();  // a table fault logged, testing_value left as it was
};
