// Draws each frame: the scene's cameras, renderers and particles, then the user interface,
// through the GL ES 3 device when there is a context and the null device otherwise.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Application;
}

namespace game {

// Installs the render hook and the screenshot hook on the application.
void WireRendering(engine::Application& app);

}  // namespace game
