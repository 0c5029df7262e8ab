// A short fixed delay, in place.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

/// Delays `buf` by the length of `history`, which afterwards holds the samples that come next, oldest first.
template <size_t kDelay>
void orvixDelayBlock(std::array<float, kDelay>& history, float* buf, size_t n) {
    const size_t exchanged = std::min(n, kDelay);
    const std::array<float, kDelay> previous = history;
    float* const newest = std::copy(previous.begin() + exchanged, previous.end(), history.data());
    std::copy(buf + n - exchanged, buf + n, newest);
    std::copy_backward(buf, buf + n - exchanged, buf + n);
    std::copy_n(previous.begin(), exchanged, buf);
}
