#pragma once
// Counts the heap allocations the counting thread makes, at every entry point: the operator new
// and delete variants and the C allocator's malloc, calloc, realloc, memalign, aligned_alloc,
// posix_memalign, valloc and pvalloc (all replaced here, forwarding to the C library's own). While
// recording, the call stack of each counted allocation is kept (the first kMaxStacks), to be
// written out as the figure's evidence. Include in exactly one source file of a binary.
#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
void __libc_free(void*);
}

namespace alloc_count {

constexpr int kMaxStacks = 2048;
constexpr int kDepth = 28;
struct Stack {
  void* frames[kDepth];
  int depth;
};

inline thread_local bool counting = false;   // this thread's allocations are counted
inline thread_local bool recording = false;  // and their stacks kept
inline thread_local bool inside = false;     // the unwinder's own allocations are not
inline uint64_t count = 0;
inline Stack stacks[kMaxStacks];
inline int stackCount = 0;

inline void Note() {
  if (!counting || inside) return;
  ++count;
  if (!recording || stackCount >= kMaxStacks) return;
  inside = true;
  Stack& s = stacks[stackCount++];
  s.depth = backtrace(s.frames, kDepth);
  inside = false;
}

/// Loads the unwinder (its first use allocates) before anything is counted.
inline void WarmUp() {
  void* frame[1];
  backtrace(frame, 1);
}

inline void ClearStacks() { stackCount = 0; }

/// Writes the kept stacks to `path` after a `header` line; false when it cannot be written.
inline bool WriteStacks(const std::string& path, const std::string& header) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%s\n", header.c_str());
  std::fflush(f);
  for (int i = 0; i < stackCount; ++i) {
    std::fprintf(f, "---- allocation\n");
    std::fflush(f);
    backtrace_symbols_fd(stacks[i].frames, stacks[i].depth, fileno(f));
  }
  std::fclose(f);
  return true;
}

}  // namespace alloc_count

extern "C" {
void* malloc(size_t size) {
  alloc_count::Note();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  alloc_count::Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  alloc_count::Note();
  return __libc_realloc(p, size);
}
void* memalign(size_t align, size_t size) {
  alloc_count::Note();
  return __libc_memalign(align, size);
}
void* aligned_alloc(size_t align, size_t size) {
  alloc_count::Note();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, size_t align, size_t size) {
  alloc_count::Note();
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) {
  alloc_count::Note();
  return __libc_valloc(size);
}
void* pvalloc(size_t size) {
  alloc_count::Note();
  return __libc_pvalloc(size);
}
void free(void* p) { __libc_free(p); }
}

// operator new goes to the C library directly, so that one allocation counts once.
void* operator new(std::size_t size) {
  alloc_count::Note();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  alloc_count::Note();
  return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t align) {
  alloc_count::Note();
  if (void* p = __libc_memalign(static_cast<std::size_t>(align), size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  alloc_count::Note();
  return __libc_memalign(static_cast<std::size_t>(align), size ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& t) noexcept {
  return ::operator new(size, align, t);
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
