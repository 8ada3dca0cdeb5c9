#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// A save folder on the same disk as the temp folder, removed when the benchmark ends.
class SaveDir {
public:
    SaveDir() {
        std::string pattern = (fs::temp_directory_path() / "ff-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~SaveDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// One committed, synced write of an int: what a won level costs ("LEVEL", "LogLevel").
void BM_PrefsSetIntToFile(benchmark::State& state) {
    SaveDir dir;
    engine::Prefs prefs;
    if (!prefs.Open(dir.Path())) {
        state.SkipWithError("cannot open a save file");
        return;
    }
    int value = 0;
    for (auto _ : state) prefs.SetInt("LEVEL", ++value);
}
BENCHMARK(BM_PrefsSetIntToFile);

// The same write with no file, the store's cost without the disk.
void BM_PrefsSetIntInMemory(benchmark::State& state) {
    engine::Prefs prefs;
    int value = 0;
    for (auto _ : state) prefs.SetInt("LEVEL", ++value);
}
BENCHMARK(BM_PrefsSetIntInMemory);

void BM_PrefsGetIntFromFile(benchmark::State& state) {
    SaveDir dir;
    engine::Prefs prefs;
    if (!prefs.Open(dir.Path())) {
        state.SkipWithError("cannot open a save file");
        return;
    }
    prefs.SetInt("LEVEL", 3);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("LEVEL", 1));
}
BENCHMARK(BM_PrefsGetIntFromFile);

}  // namespace
