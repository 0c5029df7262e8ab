// A short delay, in place.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

/// Delays `buf` by `delay` samples, at most the length of `history`, whose front afterwards holds the samples that come
/// next, oldest first.
template <size_t kCapacity>
void orvixDelayBlock(std::array<float, kCapacity>& history, float* buf, size_t n, size_t delay = kCapacity) {
    const size_t length = std::min(delay, kCapacity);
    const size_t exchanged = std::min(n, length);
    if (exchanged == 0) {
        return;
    }
    const std::array<float, kCapacity> previous = history;
    float* const newest = std::copy(previous.begin() + exchanged, previous.begin() + length, history.data());
    std::copy(buf + n - exchanged, buf + n, newest);
    std::copy_backward(buf, buf + n - exchanged, buf + n);
    std::copy_n(previous.begin(), exchanged, buf);
}
