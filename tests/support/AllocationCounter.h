#pragma once

#include <cstddef>

namespace test {

/// Counts the heap allocations that this thread makes during its life. Link `qor_test_allocations`.
///
/// It sees `operator new` in all its forms, which is the only way in which this project's code takes heap memory.
class AllocationCounter {
public:
    AllocationCounter();

    size_t Count() const;
    size_t Bytes() const;

private:
    size_t countAtStart;
    size_t bytesAtStart;
};

}  // namespace test
