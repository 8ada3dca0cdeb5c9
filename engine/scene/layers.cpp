/*
 * Keeps layer names, tags and collision masks in one shared Settings object and answers queries
 * from it. Once text has parsed as an object, loading puts the defaults in place and applies
 * layers, tags and ignored pairs on top. Layers must come before pairs, because pairs refer to
 * them by name. A bad entry is passed over without ending the load.
 */
#include "engine/scene/layers.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

struct Settings {
    // An empty name marks a layer that is not set up.
    std::array<std::string, Layers::kCount> names{};
    std::vector<std::string> tags{"Untagged"};
    // Bit b of masks[a] is set when layers a and b collide; all bits start set.
    std::array<uint32_t, Layers::kCount> masks{};
    Settings() {
        names[0] = "Default";
        masks.fill(0xFFFFFFFFu);
    }
};

Settings& S() { return Singletons::Instance<Settings>(); }

void ReadLayers(const nlohmann::json& j, Settings& s, std::string_view src) {
    for (auto& [key, value] : j.items()) {
        // Stays -1 when stoi throws, so a key that is not a number fails the same range check as
        // one out of bounds.
        int index = -1;
        try {
            index = std::stoi(key);
        } catch (...) {
        }
        if (index < 0 || index >= Layers::kCount || !value.is_string()) {
            Log::Error(std::string(src) + ": layers." + key + ": expected an index 0-31 with a name");
            continue;
        }
        s.names[static_cast<size_t>(index)] = value.get<std::string>();
    }
}

void ReadIgnoredPairs(const nlohmann::json& j, Settings& s, std::string_view src) {
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& pair = j[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(std::string(src) + ": ignoreCollisions[" + std::to_string(i) + "]: expected two layer names");
            continue;
        }
        // Looks the name up in the shared Settings, not in s, so s must be that object with its
        // layers already read.
        int a = Layers::NameToLayer(pair[0].get<std::string>());
        int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error(std::string(src) + ": ignoreCollisions[" + std::to_string(i) + "]: unknown layer");
            continue;
        }
        // Clears both directions so the order of arguments to Collide does not matter: for layers
        // 8 and 9, bit 9 of masks[8] and bit 8 of masks[9]. Naming one layer twice stops it
        // colliding with itself.
        s.masks[static_cast<size_t>(a)] &= ~(1u << b);
        s.masks[static_cast<size_t>(b)] &= ~(1u << a);
    }
}

}  // namespace

bool Layers::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Layers: cannot read " + path + "; using only the Default layer");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadFromText(ss.str(), path);
}

bool Layers::LoadFromText(std::string_view text, std::string_view src) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(std::string(src) + ": not a JSON object; using only the Default layer");
        return false;
    }
    Settings fresh;
    S() = fresh;
    if (j.contains("layers") && j["layers"].is_object()) ReadLayers(j["layers"], S(), src);
    if (j.contains("tags") && j["tags"].is_array()) {
        for (auto& t : j["tags"]) {
            // IsTag also sees the tags added so far, so duplicates and a repeated "Untagged" are
            // dropped.
            if (t.is_string() && !IsTag(t.get<std::string>())) S().tags.push_back(t.get<std::string>());
        }
    }
    if (j.contains("ignoreCollisions") && j["ignoreCollisions"].is_array()) {
        ReadIgnoredPairs(j["ignoreCollisions"], S(), src);
    }
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first layer that is not set up.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (S().names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return S().names[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing. Names at layers 0 and 8 give 1 | 256, which is 0x101.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool Layers::IsTag(std::string_view tag) {
    for (auto& t : S().tags) {
        if (t == tag) return true;
    }
    return false;
}

const std::vector<std::string>& Layers::Tags() { return S().tags; }

bool Layers::Collide(int a, int b) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    // The range check above also keeps the shift below the 32 bits of the mask.
    return (S().masks[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t Layers::CollisionMask(int layer) {
    if (layer < 0 || layer >= kCount) return 0;
    return S().masks[static_cast<size_t>(layer)];
}

void Layers::Reset() { S() = Settings{}; }

}  // namespace engine
