/*
 * Builds GL programs from a vertex and a fragment source, logging the driver's message when a
 * stage fails. BuildProgram compiles both stages, links them, looks up the uniforms and assigns
 * the texture units; the id is filled in only after a successful link, so a zero id means failure.
 */
#include "engine/render/gl/gl_program.h"

#include <vector>

#include "engine/core/log.h"

namespace engine::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero. With no log it may be 0, so the buffer
    // keeps at least one zero byte and the result is an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("render: shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    Program program;
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return program;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // An attached shader is only marked for deletion here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("render: program " + name + " does not link: " + InfoLog(id, true));
        glDeleteProgram(id);
        return program;
    }
    program.id = id;
    // A uniform the program lacks or does not use gives -1, which glUniform calls ignore.
    program.viewProj = glGetUniformLocation(id, "uViewProj");
    program.shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    program.lightDir = glGetUniformLocation(id, "uLightDir");
    program.lightColor = glGetUniformLocation(id, "uLightColor");
    program.skyColor = glGetUniformLocation(id, "uSkyColor");
    program.groundColor = glGetUniformLocation(id, "uGroundColor");
    program.cameraPos = glGetUniformLocation(id, "uCameraPos");
    program.shadowStrength = glGetUniformLocation(id, "uShadowStrength");
    program.shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    program.exposure = glGetUniformLocation(id, "uExposure");
    program.texture = glGetUniformLocation(id, "uTexture");
    program.shadowMap = glGetUniformLocation(id, "uShadowMap");
    // glUniform1i writes to the program in use, so it must be bound first. Units 0 and 1 match
    // where the device binds the batch texture and the shadow map.
    glUseProgram(id);
    if (program.texture >= 0) glUniform1i(program.texture, 0);
    if (program.shadowMap >= 0) glUniform1i(program.shadowMap, 1);
    return program;
}

void DestroyProgram(Program& program) {
    if (program.id) glDeleteProgram(program.id);
    // Clearing the struct makes a second call harmless.
    program = {};
}

}  // namespace engine::gl
