// The shipped particle effect templates, as the text of their content files
// (content/Prefab/Particles/<ParticleType name>.json). tools/make_particle_templates.cpp writes
// them; a unit test regenerates them and compares. Header-only, like the other generators.
//
// Every effect is a root particle system (the one RecycleParticle times: duration + start
// lifetime covers the children too) with child systems for the layered look.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

using ParticleJson = nlohmann::ordered_json;

struct ParticleLook {
    double duration = 0.5;
    double lifetime = 0.5;
    std::vector<double> speed{1, 1};  // [min, max] m/s
    std::vector<double> size{0.1, 0.1};
    std::string color = "#ffffff";
    double gravity = 0;
    double drag = 0;
    double rate = 0;
    int burst = 0;
    std::string shape = "Sphere";
    double angle = 25;
    double radius = 0.1;
    std::vector<double> sizeKeys{1, 1};   // size multiplier at the start and the end of life
    double endAlpha = 0;                  // colour multiplier's alpha at the end of life
    std::string endTint = "#ffffff";      // colour multiplier at the end of life (rgb)
    int maxParticles = 200;
    bool additive = false;  // glowing (sparks, flashes): drawn additively; else alpha blended
};

inline ParticleJson ParticleSystemJson(const ParticleLook& l) {
    ParticleJson ps = {
        {"type", "ParticleSystem"},
        {"duration", l.duration},
        {"looping", false},
        {"playOnAwake", false},
        {"startLifetime", l.lifetime},
        {"startSpeed", l.speed},
        {"startSize", l.size},
        {"startColor", l.color},
        {"gravityModifier", l.gravity},
        {"drag", l.drag},
        {"rateOverTime", l.rate},
        {"bursts", ParticleJson::array()},
        {"sizeOverLifetime", {{{"time", 0}, {"value", l.sizeKeys[0]}}, {{"time", 1}, {"value", l.sizeKeys[1]}}}},
        {"colorOverLifetime",
         {{{"time", 0}, {"color", "#ffffffff"}}, {{"time", 1}, {"color", l.endTint + (l.endAlpha > 0.5 ? "ff" : "00")}}}},
        {"shape", l.shape},
        {"shapeAngle", l.angle},
        {"shapeRadius", l.radius},
        {"maxParticles", l.maxParticles},
    };
    if (l.burst > 0) ps["bursts"].push_back({{"time", 0}, {"count", l.burst}});
    return ps;
}

inline ParticleJson EffectNode(const std::string& name, const ParticleLook& look, std::vector<double> rotation = {0, 0, 0}) {
    ParticleJson components = ParticleJson::array({ParticleSystemJson(look)});
    if (look.additive) components.push_back({{"type", "ParticleSystemRenderer"}, {"blend", "Additive"}});
    return {{"name", name}, {"rotation", rotation}, {"components", components}};
}

inline ParticleJson WithChildren(ParticleJson root, std::vector<ParticleJson> children) {
    root["children"] = std::move(children);
    return root;
}

// A punch landing: a burst of fat yellow-to-orange sparks round a white-yellow flash. Alpha
// blended, not additive: on the arena's light floor added light hardly shows.
inline ParticleJson FxHit() {
    ParticleLook sparks{.duration = 0.3, .lifetime = 0.32, .speed = {5, 10}, .size = {0.24, 0.4}, .color = "#ffd02a",
                        .gravity = 0.6, .drag = 4, .burst = 16, .radius = 0.08, .sizeKeys = {1, 0.3}, .endTint = "#ff4a10"};
    ParticleLook flash{.duration = 0.1, .lifetime = 0.16, .speed = {0, 0}, .size = {1.3, 1.3}, .color = "#fffbe0",
                       .burst = 1, .radius = 0, .sizeKeys = {0.5, 1.5}, .endTint = "#ffc040"};
    return WithChildren(EffectNode("Fx_hit", sparks), {EffectNode("Flash", flash)});
}

// The skills' effects are alpha blended in strong colours: on the arena's light floor added
// light hardly shows. Each has its own colour and shape, so the three read apart at a glance.

// The triangle skill: a cyan fountain of fat sparks thrown up with the uppercut, a flat ring
// round the feet and a white flash.
inline ParticleJson FxSkill1() {
    ParticleLook fountain{.duration = 0.4, .lifetime = 0.75, .speed = {7, 12}, .size = {0.4, 0.65}, .color = "#12c6ff",
                          .gravity = 1.2, .drag = 2, .burst = 40, .shape = "Cone", .angle = 22, .radius = 0.35,
                          .sizeKeys = {1, 0.3}, .endTint = "#2a50ff"};
    ParticleLook ring{.duration = 0.2, .lifetime = 0.45, .speed = {6, 8}, .size = {0.35, 0.45}, .color = "#8ff0ff",
                      .drag = 5, .burst = 28, .shape = "Cone", .angle = 89, .radius = 0.4, .sizeKeys = {1, 0.5},
                      .endTint = "#1a8cff"};
    ParticleLook flash{.duration = 0.1, .lifetime = 0.22, .speed = {0, 0}, .size = {2.4, 2.4}, .color = "#e8fdffd0",
                       .burst = 1, .radius = 0, .sizeKeys = {0.4, 1.4}, .endTint = "#60d0ff"};
    return WithChildren(EffectNode("Fx_skill_1", fountain, {-90, 0, 0}),
                        {EffectNode("Ring", ring, {-90, 0, 0}), EffectNode("Flash", flash)});
}

// The downward-triangle skill: where the slam lands, an orange shock ring thrown flat over the
// floor, rocks and sparks kicked up, a yellow flash and a dust cloud. The ring is one burst; its
// long duration only keeps the root alive as long as the dust.
inline ParticleJson FxSkill2() {
    ParticleLook shock{.duration = 0.9, .lifetime = 0.6, .speed = {8, 12}, .size = {0.55, 0.85}, .color = "#ff7418",
                       .drag = 4, .burst = 44, .shape = "Cone", .angle = 89, .radius = 0.6, .sizeKeys = {1, 0.4},
                       .endTint = "#ff2a00"};
    ParticleLook kick{.duration = 0.3, .lifetime = 0.8, .speed = {7, 12}, .size = {0.3, 0.5}, .color = "#ffc21a",
                      .gravity = 2, .drag = 1, .burst = 26, .shape = "Cone", .angle = 35, .radius = 0.5,
                      .sizeKeys = {1, 0.5}, .endTint = "#ff5a00"};
    ParticleLook flash{.duration = 0.1, .lifetime = 0.22, .speed = {0, 0}, .size = {3.4, 3.4}, .color = "#fff3a0d8",
                       .burst = 1, .radius = 0, .sizeKeys = {0.4, 1.5}, .endTint = "#ff9a30"};
    ParticleLook dust{.duration = 0.4, .lifetime = 1.0, .speed = {0.8, 2.2}, .size = {0.7, 1.1}, .color = "#a07a55c0",
                      .gravity = -0.05, .drag = 1.5, .burst = 16, .radius = 0.9, .sizeKeys = {1, 2.2}};
    return WithChildren(EffectNode("Fx_skill_2", shock, {-90, 0, 0}),
                        {EffectNode("Kick", kick, {-90, 0, 0}), EffectNode("Flash", flash), EffectNode("Dust", dust)});
}

// The circle skill: a purple storm streaming flat round the spinning fighter for most of the
// whirl, a magenta ring at the start and a flash.
inline ParticleJson FxSkill3() {
    ParticleLook storm{.duration = 0.75, .lifetime = 0.45, .speed = {5, 8}, .size = {0.3, 0.5}, .color = "#a43cff",
                       .drag = 3, .rate = 110, .shape = "Cone", .angle = 89, .radius = 0.9, .sizeKeys = {1, 0.3},
                       .endTint = "#ff3cd2", .maxParticles = 300};
    ParticleLook ring{.duration = 0.2, .lifetime = 0.5, .speed = {7, 10}, .size = {0.35, 0.5}, .color = "#ff4cf0",
                      .drag = 4, .burst = 36, .shape = "Cone", .angle = 89, .radius = 0.6, .sizeKeys = {1, 0.4},
                      .endTint = "#8a2cff"};
    ParticleLook flash{.duration = 0.1, .lifetime = 0.22, .speed = {0, 0}, .size = {2.6, 2.6}, .color = "#f6dcffd0",
                       .burst = 1, .radius = 0, .sizeKeys = {0.4, 1.4}, .endTint = "#c060ff"};
    return WithChildren(EffectNode("Fx_skill_3", storm, {-90, 0, 0}),
                        {EffectNode("Ring", ring, {-90, 0, 0}), EffectNode("Flash", flash)});
}

// The victory: golden confetti shot up and falling, with a trickle of sparkles.
inline ParticleJson EffectWin() {
    ParticleLook confetti{.duration = 2, .lifetime = 2.5, .speed = {6, 10}, .size = {0.08, 0.16}, .color = "#ffd040",
                          .gravity = 0.6, .drag = 0.8, .burst = 80, .shape = "Cone", .angle = 35, .radius = 0.5,
                          .sizeKeys = {1, 1}, .endAlpha = 1, .endTint = "#ff80c0", .maxParticles = 300};
    ParticleLook sparkle{.duration = 2, .lifetime = 0.6, .speed = {0.2, 0.6}, .size = {0.1, 0.2}, .color = "#fff8d0",
                         .rate = 20, .radius = 1.5, .sizeKeys = {0.2, 1}, .additive = true};
    return WithChildren(EffectNode("Effect_Win", confetti, {-90, 0, 0}), {EffectNode("Sparkle", sparkle)});
}

// A death or a broken box: a slow grey puff that swells, rises and fades.
inline ParticleJson Smoke() {
    ParticleLook puff{.duration = 0.5, .lifetime = 1.2, .speed = {0.3, 0.8}, .size = {0.5, 0.9}, .color = "#9a9a9ab0",
                      .gravity = -0.05, .drag = 1, .burst = 10, .radius = 0.3, .sizeKeys = {1, 2.5}};
    return EffectNode("Smoke", puff);
}

// A cannonball landing: hot sparks, a flash and dark smoke left behind.
inline ParticleJson FxCannon() {
    ParticleLook sparks{.duration = 0.6, .lifetime = 1.2, .speed = {5, 12}, .size = {0.08, 0.18}, .color = "#ffb040",
                        .gravity = 1, .drag = 2, .burst = 24, .shape = "Cone", .angle = 60, .radius = 0.2,
                        .sizeKeys = {1, 0.2}, .endTint = "#ff3000", .additive = true};
    ParticleLook flash{.duration = 0.1, .lifetime = 0.15, .speed = {0, 0}, .size = {1.2, 1.2}, .color = "#fff0c0",
                       .burst = 1, .radius = 0, .sizeKeys = {0.5, 1.5}, .additive = true};
    ParticleLook smoke{.duration = 0.3, .lifetime = 1.4, .speed = {0.5, 1.5}, .size = {0.6, 1.1}, .color = "#404040c0",
                       .gravity = -0.08, .drag = 1.2, .burst = 8, .radius = 0.4, .sizeKeys = {1, 2.5}};
    return WithChildren(EffectNode("Fx_cannon", sparks, {-90, 0, 0}), {EffectNode("Flash", flash), EffectNode("Smoke", smoke)});
}

// (file name, file text) for each effect, named after its ParticleType value.
inline std::vector<std::pair<std::string, std::string>> ParticleTemplateFiles() {
    std::vector<std::pair<std::string, ParticleJson>> effects = {
        {"Fx_hit", FxHit()},       {"Fx_skill_1", FxSkill1()}, {"Fx_skill_2", FxSkill2()}, {"Fx_skill_3", FxSkill3()},
        {"Effect_Win", EffectWin()}, {"Smoke", Smoke()},         {"Fx_cannon", FxCannon()},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& [name, json] : effects) files.emplace_back(name + ".json", json.dump(2) + "\n");
    return files;
}

}  // namespace tools
