// The address sanitizer maps fresh pages for every large allocation, and faulting in an engine instance's megabytes
// would take most of a run. The linker sends orvixCreate() and orvixDestroy() here, where the memory is used again.
#include <sanitizer/asan_interface.h>

#include <vector>

#include "engine/orvix.h"

OrvixResult CreateFromPool(OrvixInstance** out) asm("__wrap__Z11orvixCreatePP13OrvixInstance");
OrvixResult ReturnToPool(OrvixInstance* instance) asm("__wrap__Z12orvixDestroyP13OrvixInstance");

namespace {

auto& pool = *new std::vector<void*>;  // Outlives the static objects that hold an instance.

}  // namespace

OrvixResult CreateFromPool(OrvixInstance** out) {
    if (pool.empty()) {
        pool.push_back(operator new(orvixGetSize()));
    }
    *out = static_cast<OrvixInstance*>(pool.back());
    pool.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(*out, orvixGetSize());
    return orvixInit(*out);
}

OrvixResult ReturnToPool(OrvixInstance* instance) {
    ASAN_POISON_MEMORY_REGION(instance, orvixGetSize());
    pool.push_back(instance);
    return kOrvixOk;
}
