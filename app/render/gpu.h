#pragma once
// Small helpers over the GL calls the renderer makes: programs, buffers, textures.
#include <cstdlib>
#include <string>

#include "app/render/gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

/// Wraps calls into the GL driver and its context set-up. The driver keeps memory until the process
/// ends, in a library it unloads by then, so the leak checker of sanitizer builds would blame us
/// for it; inside this scope it looks away. Elsewhere it does nothing.
class DriverScope {
 public:
  // Declared, so that a scope of it counts as used in every build.
  DriverScope() {}
  ~DriverScope() {}
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;

 private:
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler disabler_;
#endif
};

/// Settles how the GL driver runs before a context is made. Mesa's own threads are not
/// instrumented, so sanitizer builds keep the driver on the calling thread: its software
/// rasteriser draws there, and its shader cache is off. Its writer threads showed as a race on a
/// barrier inside the driver, and they allocate outside any DriverScope (which covers only the
/// thread that opened it); and the leak checker, which stops every thread at exit, now and then
/// crashed ("Tracer caught signal 11") in a process with the rasteriser's threads about. Set
/// either variable to choose otherwise.
inline void PrepareDriver() {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
}

/// Enables the vertex attribute arrays 0..count-1 and disables the others; `on` is how many the
/// context has enabled now (kept by the caller, one per context).
inline void UseArrays(GLuint& on, GLuint count) {
  for (; on < count; ++on) glEnableVertexAttribArray(on);
  for (; on > count; --on) glDisableVertexAttribArray(on - 1);
}

/// True when the current context reports no error; logs the first one it finds under `where`.
/// While checks are off it reads nothing and returns true.
bool CheckGl(const char* where);

/// Turns CheckGl's reads on (the default) or off. In a browser each read waits until the GPU
/// process has caught up with every call made so far, which stalls the frame; a release page
/// turns them off once the renderer is set up.
void SetGlChecks(bool on);

}  // namespace heist::render
