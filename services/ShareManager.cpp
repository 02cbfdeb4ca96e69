/*
 * Maps each request to one static Java call and returns nothing to the caller. Strings go by
 * position, so the order in each list must match the Java method.
 */
#include "services/ShareManager.h"

#include "services/AndroidUtils.h"

void ShareManager::SendEmail(const std::string& address, const std::string& title, const std::string& body) {
  AndroidUtils::Instance()->CallStatic("sendEmail", {address, title, body});
}

void ShareManager::Share(const std::string& fileName, const std::string& message) {
  AndroidUtils::Instance()->CallStatic("systemShare", {fileName, message});
}

void ShareManager::OpenMarket(const std::string& packageName) {
  AndroidUtils::Instance()->CallStatic("openApplicationMarket", {packageName});
}
