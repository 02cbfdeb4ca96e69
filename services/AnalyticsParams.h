#pragma once
// [SECTION] AnalyticsParams: the parameters of one analytics event, in insertion order.

#include <string>
#include <utility>
#include <vector>

/// Keys with string values; sent as one JSON object with the members in this order.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;
