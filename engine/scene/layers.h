// scene/layers: the 32 layer names, the tags and the layer collision matrix of the project,
// read from content/ProjectSettings.json. Main thread only; reset by Singletons::ResetAll.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // Reads the settings file; a missing or bad file logs an error and keeps the defaults
    // (only "Default" at 0, every pair colliding). Returns whether the file was read.
    static bool Load(const std::string& path);
    static bool LoadFromText(std::string_view text, std::string_view sourceName);

    // -1 for an unknown name, like a layer that was never set up.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static bool IsTag(std::string_view tag);
    static const std::vector<std::string>& Tags();

    // Whether bodies on layers a and b collide.
    static bool Collide(int a, int b);
    // Layers that collide with the given one, as a mask.
    static uint32_t CollisionMask(int layer);
    static void Reset();
};

}  // namespace engine
