/*
 * Builds each limit's error text from the value in force, so a request with its own bounds reports
 * those numbers and not the defaults.
 */
#include "engine/net/HttpBounds.h"

namespace engine {

std::string HttpBounds::TooLargeText() const { return "answer larger than " + std::to_string(maxBodyBytes) + " bytes"; }

std::string HttpBounds::ConnectTimeoutText() const {
  return "no connection within " + std::to_string(connectTimeoutMs) + " ms";
}

std::string HttpBounds::TotalTimeoutText() const { return "no answer within " + std::to_string(totalTimeoutMs) + " ms"; }

std::string HttpBounds::StallText() const { return "answer stalled: nothing for " + std::to_string(stallTimeoutMs) + " ms"; }

}  // namespace engine
