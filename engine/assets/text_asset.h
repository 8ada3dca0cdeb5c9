// assets/text_asset: a text resource (reference tables, pattern files) read whole, UTF-8, with
// any byte-order mark removed. Immutable once loaded; shared through the asset cache.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct TextAsset {
    static constexpr std::string_view kKind = "text";
    // Tried in order when the path has no extension; a path naming its file reads any file.
    static constexpr std::array<std::string_view, 4> kExtensions{".txt", ".tsv", ".csv", ".bytes"};
    static constexpr bool kAnyExtension = true;

    // Name and text first, so that {"sign", "..."} makes an asset in code (tests, tools).
    std::string name;  // last part of the path without extension ("sign")
    std::string text;
    std::string path;  // resolved file, relative to the content root ("refdata/sign.txt")

    static std::shared_ptr<TextAsset> Decode(std::span<const uint8_t> bytes, const std::string& file);
};

}  // namespace engine
