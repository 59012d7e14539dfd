/*
 * Stands in for the C library's allocation functions and passes each request on to glibc's own
 * __libc_ entry points. While counting is on, an allocating function hands its return address to
 * Count, which raises the total and lets Charge walk the stack to find the object to bill. The
 * bills gather in a fixed table behind a mutex, while the switch and the total are atomics.
 * StartCountingMallocs must come first; StopCountingMallocs then turns the table into a sorted
 * list.
 */
#include "MallocCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <cstdlib>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_total{0};
thread_local bool t_inside = false;  // the stack walk itself must not be counted or recurse

// Allocation sites by object, in fixed storage: nothing here may allocate.
constexpr int kMaxSites = 64;
// One row of the table, found again by base alone. The name is a copy, cut to 95 characters.
struct Site {
  const void* base;  // the object's load address
  char name[96];
  long count;
  bool x11;
  bool triangles;
};
Site g_sites[kMaxSites];
int g_siteCount = 0;
std::mutex g_sitesLock;

bool Contains(const char* path, const char* part) { return path && std::strstr(path, part) != nullptr; }

bool IsRuntime(const char* path) {
  return Contains(path, "/libc.so") || Contains(path, "/libstdc++") || Contains(path, "/libgcc_s") ||
         Contains(path, "/ld-linux");
}

// These are prefixes, so relatives match too: "/libXi" also covers libXinerama.
bool IsX11(const char* path) {
  return Contains(path, "/libX11") || Contains(path, "/libxcb") || Contains(path, "/libXext") ||
         Contains(path, "/libXrender") || Contains(path, "/libXau") || Contains(path, "/libXdmcp") ||
         Contains(path, "/libXi") || Contains(path, "/libXrandr") || Contains(path, "/libXcursor") ||
         Contains(path, "/libXfixes") || Contains(path, "/libXss") || Contains(path, "/libXxf86vm");
}

void Charge(const void* caller) {
  void* frames[32];
  const int n = backtrace(frames, 32);
  // Our own frames (this walk, the counting malloc) stand before the caller of malloc.
  int start = 0;
  // The walk yields return addresses, so the one taken in the allocation function matches its
  // frame exactly.
  for (int i = 0; i < n; ++i) {
    if (frames[i] == caller) {
      start = i;
      break;
    }
  }
  const void* base = nullptr;
  const char* name = "?";
  bool x11 = false, triangles = false;
  const void* firstBase = nullptr;
  const char* firstName = nullptr;
  for (int i = start; i < n; ++i) {
    Dl_info info;
    if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
    // The text is part of a mangled name, where 12 is the length of DrawGeometry. Address 1 is no
    // real load address and gives these calls a row of their own.
    if (info.dli_sname && std::strstr(info.dli_sname, "RenderQueue12DrawGeometry")) {
      // SDL's triangle rasteriser, drawing a rotated sprite.
      base = reinterpret_cast<const void*>(1);
      name = "SDL-triangles";
      triangles = true;
      break;
    }
    if (IsX11(info.dli_fname)) {
      base = info.dli_fbase;
      name = info.dli_fname;
      x11 = true;
      break;
    }
    // Remembered but not final: the walk goes on, as an X11 or triangle frame further out takes
    // precedence.
    if (!firstBase && !IsRuntime(info.dli_fname)) {
      firstBase = info.dli_fbase;
      firstName = info.dli_fname;
    }
  }
  // KB_PROBE_STACKS=N prints the call stacks of the first N counted allocations outside
  // the X11 client library, for
  // finding where they come from (addr2line and the libraries' symbols tell the rest).
  static int printed = 0;
  static const char* want = std::getenv("KB_PROBE_STACKS");
  if (want && !x11 && printed < std::atoi(want)) {
    ++printed;
    // Writes straight to stderr without calling malloc, unlike backtrace_symbols.
    backtrace_symbols_fd(frames + start, n - start, 2);
    write(2, "----\n", 5);
  }
  if (!x11 && !triangles && firstBase) {
    base = firstBase;
    name = firstName;
  }
  const char* slash = std::strrchr(name, '/');
  if (slash) name = slash + 1;
  std::lock_guard<std::mutex> lock(g_sitesLock);
  for (int i = 0; i < g_siteCount; ++i) {
    if (g_sites[i].base == base) {
      ++g_sites[i].count;
      return;
    }
  }
  // With the table full, a new object gets no row, so the rows can add up to less than the total.
  if (g_siteCount == kMaxSites) return;
  Site& s = g_sites[g_siteCount++];
  s.base = base;
  std::strncpy(s.name, name, sizeof(s.name) - 1);
  s.name[sizeof(s.name) - 1] = '\0';
  s.count = 1;
  s.x11 = x11;
  s.triangles = triangles;
}

void Count(const void* caller) {
  if (!g_counting.load(std::memory_order_relaxed) || t_inside) return;
  // Set before the walk, so that allocations made by the walk on this thread are served but
  // neither counted nor walked again.
  t_inside = true;
  g_total.fetch_add(1, std::memory_order_relaxed);
  Charge(caller);
  t_inside = false;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_realloc(p, size);
}
// Releases are not counted, but the block must go back to the allocator it came from.
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  void* p = __libc_memalign(alignment, size);
  // The error is returned, and *out stays untouched.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

}  // extern "C"

namespace kb::probe {

void StartCountingMallocs() {
  // The first stack walk loads the unwinder, which allocates: do it before counting.
  void* frames[4];
  backtrace(frames, 4);
  {
    std::lock_guard<std::mutex> lock(g_sitesLock);
    g_siteCount = 0;
  }
  g_total = 0;
  g_counting = true;
}

std::vector<AllocationSite> StopCountingMallocs() {
  // Must come before the list grows: a counted allocation under the lock below would have Charge
  // wait for a mutex this thread already holds.
  g_counting = false;
  std::vector<AllocationSite> out;
  std::lock_guard<std::mutex> lock(g_sitesLock);
  for (int i = 0; i < g_siteCount; ++i)
    out.push_back({g_sites[i].name, g_sites[i].count, g_sites[i].x11, g_sites[i].triangles});
  std::sort(out.begin(), out.end(), [](const AllocationSite& a, const AllocationSite& b) { return a.count > b.count; });
  return out;
}

// Does not stop the count, and stays readable after the stop until the next start.
long MallocsSoFar() { return g_total.load(); }

}  // namespace kb::probe
