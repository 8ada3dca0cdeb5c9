// The benchmarks' headless game: a scratch folder for its save and trace, and the options of a
// seeded `--headless --autoplay --ads instant` run at a fixed frame time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/application.h"

namespace ffbench {

// A fresh folder under the system's temporary one, removed with everything in it at the end.
// path() is empty when none could be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline engine::Options HeadlessAutoplay(const std::filesystem::path& dir, float frameTime, int seed) {
    engine::Options o;
    o.headless = true;
    o.autoplay = true;
    o.fixedFrameTime = frameTime;
    o.seed = seed;
    o.traceFile = (dir / "trace.jsonl").string();
    o.ads = "instant";
    o.saveDir = (dir / "save").string();
    return o;
}

}  // namespace ffbench
