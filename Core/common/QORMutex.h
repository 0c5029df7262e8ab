#pragma once

#include <mutex>

/// The library's one kind of lock; its owner may take it again.
///
/// Use it in place of the standard mutexes: MinGW's allocate when they are first locked and never free that, so every
/// object that held one would leak.
class QORMutex final : public std::recursive_mutex {
#ifdef __MINGW32__
public:
    ~QORMutex() {
        pthread_mutex_destroy(native_handle());
    }
#endif
};
