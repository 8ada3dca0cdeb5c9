// A test fixture that owns a PhysicsWorld stepped at 0.02 s, with helpers for the usual bodies.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/boxer_fixture.h"

namespace fftest {

// Base of the physics tests. Box, Ball and Floor each add one body with one collider to world_ and
// note that collider in lastCollider_, so a test that needs the id must copy it before making
// another body.
class PhysicsTest : public testing::Test {
protected:
    PhysicsTest() {
        // Keeps a copy of each message above or below Info, because the view need not outlive the
        // call. The sink is added after world_ is built, so messages from the world's own
        // construction aren't collected.
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level != engine::LogLevel::Info) warnings_.emplace_back(text);
        });
    }

    BodyId Box(Vec3 position, Vec3 size, engine::BodyType type = engine::BodyType::Dynamic, float mass = 1.0f,
               int layer = 0) {
        engine::BodyDef def;
        def.type = type;
        def.position = position;
        def.mass = mass;
        BodyId body = world_.CreateBody(def);
        ColliderDef c;
        c.size = size;
        c.layer = layer;
        lastCollider_ = world_.AddCollider(body, c);
        return body;
    }

    BodyId Ball(Vec3 position, float radius, float mass = 1.0f, int layer = 0) {
        engine::BodyDef def;
        def.position = position;
        def.mass = mass;
        BodyId body = world_.CreateBody(def);
        ColliderDef c;
        c.shape = ShapeType::Sphere;
        c.radius = radius;
        c.layer = layer;
        lastCollider_ = world_.AddCollider(body, c);
        return body;
    }

    // A 100 m floor whose top is y = 0; leaves its collider in lastCollider_.
    BodyId Floor(int layer = kGroundLayer) {
        // The mass is passed just to reach the layer argument.
        return Box({0, -0.5f, 0}, {100.0f, 1.0f, 100.0f}, engine::BodyType::Static, 1.0f, layer);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world_.Step();
    }

    // Events of one type seen over n steps.
    std::vector<engine::ContactEvent> StepCollecting(int n, engine::ContactEventType type) {
        // Gathers after each step, since a later Step replaces the events; those already there
        // before the call are left out.
        std::vector<engine::ContactEvent> out;
        for (int i = 0; i < n; ++i) {
            world_.Step();
            for (const auto& e : world_.ContactEvents()) {
                if (e.type == type) out.push_back(e);
            }
        }
        return out;
    }

    // Matches part of a text, case-sensitively, among all messages kept since the fixture was
    // built, not just the latest.
    bool Warned(std::string_view part) const {
        for (const auto& w : warnings_) {
            if (w.find(part) != std::string::npos) return true;
        }
        return false;
    }

    PhysicsWorld world_;
    engine::ColliderId lastCollider_;
    std::vector<std::string> warnings_;
    int sink_ = 0;
};

}  // namespace fftest
