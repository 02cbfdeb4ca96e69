#pragma once
// [SECTION] ShareManager: feedback mail, system share and the store page.

#include <string>

#include "shell/SceneSingleton.h"

/// Hands mail, share and store requests to the Java side.
class ShareManager : public SceneSingleton<ShareManager> {
 public:
  /// Java "sendEmail"(address, title, body).
  void SendEmail(const std::string& address, const std::string& title, const std::string& body);
  /// Java "systemShare"(fileName, message).
  void Share(const std::string& fileName, const std::string& message);
  /// Java "openApplicationMarket"(packageName).
  void OpenMarket(const std::string& packageName);
};
