/*
 * Turns the share table's text and the saved random number into one process-wide variant,
 * testing_value. SetUpAbTesting reaches the registered instance, which parses the rows, finds the
 * band holding the number and maps that row's name to a mode; a forced value is applied last.
 * Awake has to run first, since it registers the instance and copies the text that is parsed.
 * Parsing faults are thrown, failed lookups come back as empty optionals, and both end as one
 * logged error in ChooseFromTable.
 */
#include "game/flow/SC_AbTestingManager.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "game/save/SaveManager.h"

namespace {

// Indexed by the number of each testing_modes value, so the order must follow the enum: index 3 is
// "fulldunk" because fulldunk = 3. ModeName and ParseMode both rely on this.
constexpr std::array<std::string_view, 6> kModeNames = {
    "none", "normal", "dodge", "fulldunk", "fulldunkwithoutcrosspromo", "fulldunkhard"};

using engine::Split;

// A decimal number with a point, whatever the system language; blanks around it (a CR left by
// an editor that writes CRLF) do not count.
std::optional<float> ParseShare(std::string_view s) { return engine::ParseNumber<float>(s); }

}  // namespace

SC_AbTestingManager::SC_AbTestingManager(std::string tableText, std::string tableName,
                                         std::optional<testing_modes> forced)
    : textAsset_Ab_testing(std::move(tableText)), textAssetName(std::move(tableName)), forcedValue(forced) {}

void SC_AbTestingManager::Awake() {
    _instance = this;
    s_ab_test = textAsset_Ab_testing;
}

void SC_AbTestingManager::OnDestroy() {
    // A later instance may have registered itself in the meantime; its pointer must survive the
    // end of this one.
    if (_instance == this) _instance = nullptr;
}

std::string_view SC_AbTestingManager::ModeName(testing_modes mode) {
    const auto i = static_cast<std::size_t>(mode);
    return i < kModeNames.size() ? kModeNames[i] : std::string_view("none");
}

std::optional<SC_AbTestingManager::testing_modes> SC_AbTestingManager::ParseMode(std::string_view name) {
    for (std::size_t i = 0; i < kModeNames.size(); ++i) {
        if (kModeNames[i] == name) return static_cast<testing_modes>(i);
    }
    return std::nullopt;
}

void SC_AbTestingManager::UnpackData(const std::string& _s) {
    // Without this, a second call would append the same rows again and shift the bands.
    Li_ab_classes.clear();
    int row = 0;
    for (const std::string_view line : Split(_s, rowSeparator)) {
        ++row;
        const std::vector<std::string_view> columns = Split(line, columnSeparator);
        if (columns.size() < 2) {
            throw std::runtime_error(textAssetName + ": row " + std::to_string(row) + " has no share column" +
                                     (line.empty() ? " (an empty line, or a line feed at the end of the file)" : ""));
        }
        // Columns after the second are ignored.
        const std::optional<float> share = ParseShare(columns[1]);
        if (!share) {
            throw std::runtime_error(textAssetName + ": row " + std::to_string(row) + ": the share \"" +
                                     std::string(columns[1]) + "\" is not a decimal number");
        }
        Li_ab_classes.emplace_back(std::string(columns[0]), *share);
    }
}

std::optional<std::string> SC_AbTestingManager::GetCurrentTesting(float _current_random) const {
    // The running sum is a float on purpose: the bands must match those of the shipped game,
    // which summed the shares in single precision.
    float sum = 0.0f;
    // With shares 0.25, 0.5 and 0.25 the sum runs 0.25, 0.75, 1.0. The number 0.25 fails the
    // strict comparison on the first row and gets the second; 1.0 gets no row at all.
    for (const Cl_AbClass& row : Li_ab_classes) {
        sum += row.f_rate;
        if (sum > _current_random) return row.s_name;
    }
    return std::nullopt;
}

void SC_AbTestingManager::SetUpAbTesting() {
    if (!_instance) {
        engine::Log::Error("SetUpAbTesting: no SC_AbTestingManager in the scene; the variant stays ",
                           ModeName(testing_value));
        return;
    }
    _instance->Choose();
}

void SC_AbTestingManager::Choose() {
    // No text: the file could not be read or was empty, which its loader has said.
    if (!s_ab_test.empty()) ChooseFromTable();
    // Runs even when the table was empty or faulty, so the forced variant wins in each case.
    if (forcedValue) {
        testing_value = *forcedValue;
        engine::Log::Info("A/B variant forced to ", ModeName(testing_value), " for this run");
    }
}

void SC_AbTestingManager::ChooseFromTable() {
    try {
        UnpackData(s_ab_test);
        const float random = SaveManager::saveContainer.ab_testing_class.f_ab_testing_value;
        engine::Log::Info("A/B random number: ", random);
        const std::optional<std::string> name = GetCurrentTesting(random);
        if (!name) {
            throw std::runtime_error(textAssetName + ": no band holds the random number " + std::to_string(random) +
                                     " (the shares add up to less)");
        }
        const std::optional<testing_modes> mode = ParseMode(*name);
        if (!mode) throw std::runtime_error(textAssetName + ": \"" + *name + "\" is not a variant name");
        // Assigned only after every step that can throw, so a fault leaves the earlier value
        // whole.
        testing_value = *mode;
        engine::Log::Info("A/B variant: ", ModeName(testing_value));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what(), "; the variant stays ", ModeName(testing_value));
    }
}
