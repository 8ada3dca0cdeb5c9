// render/gl/gl_program: a linked GLSL program and the uniform locations the device sets.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

struct Program {
    GLuint id = 0;
    GLint viewProj = -1;
    GLint shadowMatrix = -1;
    GLint lightDir = -1;
    GLint lightColor = -1;
    GLint skyColor = -1;
    GLint groundColor = -1;
    GLint cameraPos = -1;
    GLint shadowStrength = -1;
    GLint shadowTexel = -1;
    GLint exposure = -1;
    GLint texture = -1;
    GLint shadowMap = -1;
};

// Compiles and links; on failure logs the compiler's message with name and returns id 0.
Program BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
void DestroyProgram(Program& program);

}  // namespace engine::gl
