// render/light: the scene's directional light: its node's forward axis is where the light
// travels; colour, intensity, the ambient light from sky and ground, and shadows.
#pragma once

#include "engine/render/render_types.h"
#include "engine/scene/component.h"

namespace engine {

class Light : public Component {
    FF_COMPONENT(Light)
public:
    Color color = DirectionalLight{}.color;
    float intensity = 1.0f;
    Color ambientSky = DirectionalLight{}.ambientSky;
    Color ambientGround = DirectionalLight{}.ambientGround;
    bool shadows = true;
    float shadowStrength = DirectionalLight{}.shadowStrength;
    float shadowDistance = DirectionalLight{}.shadowDistance;

    DirectionalLight Describe() const;
};

}  // namespace engine
