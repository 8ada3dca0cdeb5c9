#include "game/data/ref_text_source.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"

namespace game {
namespace {

// Stands in for LocalAssetMgr.Load_RefData until the asset loader reads content by path;
// replace this function's body with that call.
std::optional<std::string> ReadContentText(const std::string& resourcePath) {
    const std::filesystem::path file = std::filesystem::path(FF_SOURCE_DIR) / "content" / (resourcePath + ".txt");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::string out = text.str();
    // Editors on some systems save a byte-order mark; it is not part of the table.
    if (out.starts_with("\xEF\xBB\xBF")) out.erase(0, 3);
    return out;
}

}  // namespace

void LoadRefDataText(std::string_view tableName, const std::function<void(const TextAsset*)>& done) {
    const std::string path = "refdata/" + std::string(tableName);
    std::optional<std::string> text = ReadContentText(path);
    if (!text) {
        engine::Log::Error("Failed Load_RefData from " + path);
        done(nullptr);
        return;
    }
    const TextAsset asset{std::string(tableName), std::move(*text)};
    done(&asset);
}

}  // namespace game
