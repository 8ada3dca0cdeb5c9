/*
 * Exposes the light's settings to the component registry and turns the component into a plain
 * DirectionalLight value, taking the direction from the transform at the time of the call.
 */
#include "engine/render/light.h"

#include "engine/assets/component_registry.h"
#include "engine/scene/transform.h"

namespace engine {

REGISTER_COMPONENT(Light)
    .Field("color", &Light::color)
    .Field("intensity", &Light::intensity)
    .Field("ambientSky", &Light::ambientSky)
    .Field("ambientGround", &Light::ambientGround)
    .Field("shadows", &Light::shadows)
    .Field("shadowStrength", &Light::shadowStrength)
    .Field("shadowDistance", &Light::shadowDistance);

DirectionalLight Light::Describe() const {
    DirectionalLight d;
    Vec3 forward = transform().forward();
    // A zero or non-finite forward cannot be normalised, so DirectionalLight's own default
    // direction stays in place.
    if (math::IsFinite(forward) && forward != Vec3(0)) d.direction = math::Normalized(forward);
    d.color = color;
    d.intensity = intensity;
    d.ambientSky = ambientSky;
    d.ambientGround = ambientGround;
    d.shadows = shadows;
    d.shadowStrength = shadowStrength;
    d.shadowDistance = shadowDistance;
    return d;
}

}  // namespace engine
