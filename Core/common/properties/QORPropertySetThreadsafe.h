#pragma once

#include "common/QORMutex.h"
#include "common/properties/QORPropertySet.h"

/// A property set whose operations exclude each other; a merge or copy reads its source first, then locks.
/// Observers are called with the lock held, so they must not wait for another thread that uses the set.
class QORPropertySetThreadsafe final : public QORPropertySet {
public:
    [[nodiscard]] std::unique_lock<QORMutex> Lock() const override { return std::unique_lock(mutex); }

private:
    mutable QORMutex mutex;
};
