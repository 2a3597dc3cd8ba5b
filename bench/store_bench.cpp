// Settings store: reads are served from memory (target: well under 50 ns for
// a short key), writes go to the SQLite file at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace {

namespace fs = std::filesystem;
using blinker::SettingsStore;
namespace keys = blinker::keys;

// A store file in a fresh temporary directory, holding the game's usual keys,
// removed again when the benchmark ends.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "blinker-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        auto result = SettingsStore::open(dir_ / "settings.db");
        store_ = std::move(result.store);
        if (!store_) return;
        for (auto key :
             {keys::Coins, keys::Cars, keys::Modes, keys::ParkingRuleLevels, keys::DriftLevels, keys::StuntLevels,
              keys::UnlockParking, keys::UnlockDrift, keys::UnlockStunt, keys::Controlers, keys::ArrowControl}) {
            store_->setInt(key, 3);
        }
        for (int i = 0; i < 6; ++i) store_->setInt(keys::carOwned(i), 1);
        store_->setFloat(keys::SoundVolume, 0.8f);
        store_->setFloat(keys::MusicVolume, 0.6f);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    SettingsStore* get() { return store_.get(); }

private:
    fs::path dir_;
    std::unique_ptr<SettingsStore> store_;
};

void BM_ReadExistingKey(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("cannot open the store");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get()->getInt(keys::ParkingRuleLevels));
    }
}
BENCHMARK(BM_ReadExistingKey);

void BM_ReadAbsentKey(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("cannot open the store");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get()->getInt("NoSuchLevels", 7));
    }
}
BENCHMARK(BM_ReadAbsentKey);

void BM_WriteInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("cannot open the store");
    std::int64_t coins = 0;
    for (auto _ : state) {
        store.get()->setInt(keys::Coins, ++coins);  // a new value each time, so every write reaches the file
    }
}
BENCHMARK(BM_WriteInt);

void BM_WriteFloat(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("cannot open the store");
    float volume = 0.0f;
    for (auto _ : state) {
        volume = volume >= 1.0f ? 0.0f : volume + 0.001f;
        store.get()->setFloat(keys::MusicVolume, volume);
    }
}
BENCHMARK(BM_WriteFloat);

}  // namespace
