/*
 * Opens dialogs by name: a table shared by the whole process maps each name to a function, and a
 * click looks up its own `dialog` there.
 */
#include "screens/DialogButton.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "presentation/AudioPlayer.h"

namespace {

std::map<std::string, std::function<void()>>& Openers() {
  static std::map<std::string, std::function<void()>> openers;
  return openers;
}

}  // namespace

void DialogButton::RegisterOpener(const std::string& name, std::function<void()> open) {
  Openers()[name] = std::move(open);
}

void DialogButton::Open() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  auto it = Openers().find(dialog);
  // An empty function counts as unregistered, since calling it would throw std::bad_function_call.
  if (it == Openers().end() || !it->second) {
    engine::Log::Error("DialogButton on " + sceneObject().Path() + ": no dialog \"" + dialog + "\" to open");
    return;
  }
  it->second();
}
