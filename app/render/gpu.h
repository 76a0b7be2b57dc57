#pragma once
// Small helpers over the GL calls the renderer makes: programs, buffers, textures.
#include <string>

#include "app/render/gl.h"

namespace heist::render {

/// A linked shader program with the attribute locations bound by name, in order, from 0.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles and links; on failure returns false and sets `error` to the driver's log.
  bool Build(const char* vertexSource, const char* fragmentSource, std::initializer_list<const char*> attributes,
             std::string& error);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void Use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

/// True when the current context reports no error; logs the first one it finds under `where`.
bool CheckGl(const char* where);

}  // namespace heist::render
