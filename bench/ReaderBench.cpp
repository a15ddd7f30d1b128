// Cost of the readers of outside files that can be very large: converting an older save (its
// ownership arrays merged into the entry lists, the repeated default hoops dropped) and reading a
// wide localization table. The fitted complexity shows whether the work grows with the input or
// with its square.
#include <benchmark/benchmark.h>

#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/SC_LanguageManager.h"

namespace {

SaveContainer OlderSave(int items) {
    SaveContainer sc;
    sc.customize.skinsUnlocked = std::vector<bool>(static_cast<std::size_t>(items), true);
    sc.customize.hoopUnlocked = std::vector<bool>(static_cast<std::size_t>(items), false);
    // Some ids already listed, and the default hoop appended on many launches.
    for (int i = 0; i < items; i += 7) sc.customize.skinUnlockedList.emplace_back(i, false);
    for (int i = 0; i < items / 4; ++i) sc.customize.hoopsUnlocked.emplace_back(0, true);
    return sc;
}

void BM_ConvertOlderSave(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SaveContainer sc = OlderSave(items);
        state.ResumeTiming();
        SaveManager::ConvertAndRepair(sc);
        benchmark::DoNotOptimize(sc.customize.skinUnlockedList.data());
    }
    state.SetComplexityN(items);
}
BENCHMARK(BM_ConvertOlderSave)
    ->RangeMultiplier(4)
    ->Range(5'000, 320'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A table of `columns` language columns (the names repeat) and 500 rows.
std::string WideTable(int columns) {
    const auto& names = SC_LanguageManager::LanguageNames();
    std::string table = "Key";
    for (int c = 0; c < columns; ++c) table += "," + std::string(names[static_cast<std::size_t>(c) % names.size()]);
    for (int r = 1; r <= 500; ++r) {
        table += "\nkey" + std::to_string(r);
        for (int c = 0; c < columns; ++c) table += ",text";
    }
    return table;
}

void BM_ReadWideLocalizationTable(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    SC_LanguageManager manager(WideTable(columns), "wide.csv", "English");
    for (auto _ : state) {
        manager.li_languages_supported.clear();
        manager.CheckAvailableLocalizations();
        benchmark::DoNotOptimize(manager.li_languages_supported.data());
    }
    state.SetComplexityN(columns);
}
BENCHMARK(BM_ReadWideLocalizationTable)
    ->RangeMultiplier(4)
    ->Range(50, 3'200)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
