/*
 * Checks the particle templates on disk in two ways: their text must equal what the generator
 * produces, and each effect's root must last at least as long as its direct children. The pool
 * goes by the root's times, so a longer child would be cut off.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/assets.h"
#include "engine/assets/template.h"
#include "engine/render/particle_system.h"
#include "game/data/particle_type.h"
#include "tools/particle_templates.h"

namespace game {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
    // cannot be opened reads as empty text and fails it.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ParticleTemplatesTest, CommittedFilesMatchTheGenerator) {
    auto folder = engine::Assets::DefaultRoot() / "Prefab" / "Particles";
    for (const auto& [name, text] : tools::ParticleTemplateFiles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(folder / name), text) << "run tools/make_particle_templates content";
    }
}

TEST(ParticleTemplatesTest, EveryEffectNameHasATemplateWhoseRootOutlastsItsChildren) {
    for (const auto& [type, name] : engine::EnumText<ParticleType>::kValues) {
        if (type == ParticleType::None) continue;
        SCOPED_TRACE(std::string(name));
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Particles/" + std::string(name));
        ASSERT_TRUE(tpl);
        EXPECT_EQ(tpl->root.name, name);
        auto total = [](const engine::NodeDef& node) {
            engine::ParticleSystem ps;
            engine::FieldContext ctx(engine::FieldContext::Mode::Apply);
            // The first component's fields are applied to a fresh ParticleSystem, so a field the
            // template omits counts with its default value. This relies on the particle system
            // being the first component of each node.
            for (const auto& f : node.components.at(0).fields) f.field->read(ps, f.value, ctx);
            return ps.duration + ps.startLifetime;
        };
        // The pool takes the effect back after the root's duration + start lifetime.
        for (const engine::NodeDef& child : tpl->root.children) EXPECT_GE(total(tpl->root), total(child)) << child.name;
    }
}

}  // namespace
}  // namespace game
