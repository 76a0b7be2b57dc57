/*
 * Builds shader programs from source and reports GL errors. Program::Build compiles both stages
 * through Compile, links them and keeps the result in id_, which the destructor deletes, so both
 * need a current GL context. CheckGl empties the context's error flags, unless SetGlChecks has
 * turned that off for the whole renderer.
 */
#include "app/render/gpu.h"

#include <cstdio>
#include <vector>

namespace heist::render {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero. With no log, one zero byte remains, so
    // log.data() still reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* vertexSource, const char* fragmentSource, std::initializer_list<const char*> attributes,
                    std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  GLuint index = 0;
  // Locations take effect at the link, so they must be bound before it. The first name gets 0, the
  // second 1.
  for (const char* a : attributes) glBindAttribLocation(id_, index++, a);
  glLinkProgram(id_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

namespace {
bool g_checks = true;
}  // namespace

void SetGlChecks(bool on) { g_checks = on; }

bool CheckGl(const char* where) {
  if (!g_checks) return true;
  const GLenum e = glGetError();
  if (e == GL_NO_ERROR) return true;
  char buf[96];
  std::snprintf(buf, sizeof buf, "GL error 0x%04x in %s", static_cast<unsigned>(e), where);
  // Not the game log: a headless run's log must not depend on the machine's driver.
  std::fprintf(stderr, "heist: %s\n", buf);
  // GL can hold several error flags and clears one per read; any left over would be blamed on the
  // next place checked.
  while (glGetError() != GL_NO_ERROR) {
  }
  return false;
}

}  // namespace heist::render
