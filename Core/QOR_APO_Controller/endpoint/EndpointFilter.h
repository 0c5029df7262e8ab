#pragma once

#include "common/endpoints/QORAPOEndpointInfo.h"

/// Whether an endpoint is none of ours: it has no configuration file that loads, or carries none of our APOs.
bool ShouldSkipEndpoint(const QORAPOEndpointInfo& endpoint);
