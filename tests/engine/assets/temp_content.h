// Test helpers for code that reads content: a throw-away content root, a log recorder and
// generated WAV bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace testing_content {

// A fresh content root for one test; the assets module reads from it until it goes.
class TempContent {
public:
    // The process id keeps test programs running side by side apart, and the counter separates the
    // roots made within one process.
    TempContent() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("ff-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have left a folder of this name behind.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The root is a global setting, so two of these alive at once would compete for it and the
        // later one would win.
        engine::Assets::SetRoot(root_);
    }
    ~TempContent() {
        // Put back before the folder is deleted, so the assets module does not point at a folder
        // that is gone.
        engine::Assets::SetRoot(engine::Assets::DefaultRoot());
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    void Write(const std::string& file, std::string_view text) const {
        WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p = root_ / file;
        // Missing folders on the way are created, so a test can name a nested file directly.
        std::filesystem::create_directories(p.parent_path());
        // Binary mode writes the bytes as given, and opening an existing file replaces its
        // content.
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so the object must stay where it is, and the
        // destructor must remove the sink.
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            lines.emplace_back(level, std::string(text));
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counts lines that contain the text, not how often it occurs within a line.
    int Count(engine::LogLevel level, std::string_view part) const {
        int n = 0;
        for (auto& [l, text] : lines) n += (l == level && text.find(part) != std::string::npos) ? 1 : 0;
        return n;
    }
    bool Has(engine::LogLevel level, std::string_view part) const { return Count(level, part) > 0; }
    bool HasExact(engine::LogLevel level, std::string_view text) const {
        for (auto& [l, t] : lines) {
            if (l == level && t == text) return true;
        }
        return false;
    }
    int Errors() const {
        int n = 0;
        for (auto& [l, text] : lines) n += l == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

    // Public so that a test can clear it between cases.
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    int id_ = 0;
};

// A 16-bit PCM WAV file holding the samples (interleaved when channels is 2).
inline std::vector<uint8_t> MakeWav(int rate, int channels, const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The header takes 44 bytes. The buffer has its full size from the start, so the writes below
    // must add up to exactly that.
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    // Writes the lowest byte first, as WAV requires: 22050 is 0x5622 and in four bytes becomes 22
    // 56 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // This size leaves out the first 8 bytes, the tag and the size itself, so it is 44 - 8 = 36
    // plus the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    // Bytes per second: 22050 Hz in mono gives 22050 * 1 * 2 = 44100.
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    // Going through uint16_t keeps the bit pattern of negative samples: -1 is written as FF FF.
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace testing_content
