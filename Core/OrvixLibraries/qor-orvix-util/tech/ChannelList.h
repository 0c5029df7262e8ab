// Lists of QORChannelBuffer, which end at a null link or back at their head.
#pragma once

#include "common/catalogue/IQORDSP.h"

/// The samples of the first node with this channel number; null when there is none.
float* FindChannel(const QORChannelBuffer* list, uint32_t channel);

/// Copies each channel of `in` to the channel of `out` with the same number, where there is one.
void CopyChannels(const QORChannelBuffer* in, const QORChannelBuffer* out, uint32_t frames);
