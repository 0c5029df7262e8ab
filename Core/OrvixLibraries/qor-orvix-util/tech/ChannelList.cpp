/*
 * Walks linked channel lists and matches channels by number, not by position.
 */
#include "qor-orvix-util/tech/ChannelList.h"

#include <algorithm>

namespace {

const QORChannelBuffer* Next(const QORChannelBuffer* node, const QORChannelBuffer* head) {
    return node->next != head ? node->next : nullptr;
}

}  // namespace

float* FindChannel(const QORChannelBuffer* list, uint32_t channel) {
    for (const QORChannelBuffer* node = list; node != nullptr; node = Next(node, list)) {
        if (node->channel == channel) {
            // The first match ends the search, even when its buffer is null.
            return node->buffer;
        }
    }
    return nullptr;
}

void CopyChannels(const QORChannelBuffer* in, const QORChannelBuffer* out, uint32_t frames) {
    for (const QORChannelBuffer* node = in; node != nullptr; node = Next(node, in)) {
        float* target = FindChannel(out, node->channel);
        // Lists that share a buffer already have the samples in place. An `out` channel without a
        // source keeps its old samples.
        if (target != nullptr && node->buffer != nullptr && target != node->buffer) {
            std::copy_n(node->buffer, frames, target);
        }
    }
}
