/*
 * Cleans and splits resource paths as plain text. Paths with backslashes must go through Normalize
 * first, since Extension and Stem look only for '/'.
 */
#include "engine/assets/asset_path.h"

#include <vector>

namespace engine::asset_path {

std::optional<std::string> Normalize(std::string_view path) {
    std::string text(path);
    for (char& ch : text) {
        if (ch == '\\') ch = '/';
    }
    if (text.empty() || text.front() == '/' || text.find(':') != std::string::npos) return std::nullopt;
    std::string out;
    size_t start = 0;
    // The <= also visits the empty part after a trailing separator, which is skipped: "a//b/./c/"
    // gives "a/b/c".
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string_view part(text.data() + start, end - start);
        // Refused even where the result would stay inside the root, as in "a/../b".
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    if (out.empty() || out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

std::string_view Extension(std::string_view path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    if (dot == 0 || (slash != std::string_view::npos && dot == slash + 1)) return {};  // ".hidden"
    return path.substr(dot);
}

// Only the last dot counts: "a/b.c.json" gives "b.c", and ".hidden" stays whole because it has no
// extension.
std::string_view Stem(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view ext = Extension(last);
    return last.substr(0, last.size() - ext.size());
}

}  // namespace engine::asset_path
