// Libraries opened at run time (dlopen) instead of with the program, and their calls typed as
// the program declared them.
#pragma once

#include <dlfcn.h>

namespace platform::core {

// Looks `name` up in `library` as the function pointer `out`; false when it is missing.
template <class F>
bool BindSymbol(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

// Opens `soname` the first time it is asked for (any thread; later callers wait for the
// first) and fills `Calls` with `Bind`, which looks up every call and may set the library up.
// Null when the library or one of its calls is missing. Kept open for the life of the process.
template <class Calls, bool (*Bind)(void* library, Calls& calls)>
const Calls* OpenOnce(const char* soname) {
  static Calls calls{};
  static const bool opened = [soname] {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    if (Bind(library, calls)) return true;
    dlclose(library);
    return false;
  }();
  return opened ? &calls : nullptr;
}

}  // namespace platform::core
