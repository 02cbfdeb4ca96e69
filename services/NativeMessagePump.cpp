/*
 * Carries messages from the bridge to NativeCallBack components in the input stage: tick, drain,
 * then deliver one by one in the drained order.
 */
#include "services/NativeMessagePump.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "services/AndroidUtils.h"
#include "services/NativeCallBack.h"

void NativeMessagePump::OnInput() {
  engine::NativeBridge* bridge = AndroidUtils::InstalledBridge();
  if (!bridge) return;
  // Ads count real time: a paused game (time scale 0) does not freeze a video on screen.
  bridge->Tick(engine::Time::unscaledDeltaTime());
  // Taken out as a batch first, so a message queued while a handler runs is not part of this loop.
  std::vector<engine::NativeMessage> messages;
  bridge->DrainMessages(messages);
  for (const engine::NativeMessage& m : messages) Deliver(m);
}

bool NativeMessagePump::Deliver(const engine::NativeMessage& message) {
  // Looked up afresh for each message, so no pointer is kept across scene changes.
  engine::SceneObject* target = engine::Engine::Get().scenes().FindObject(message.object);
  NativeCallBack* receiver = target ? target->GetComponent<NativeCallBack>() : nullptr;
  // An inactive or disabled receiver counts as none; the message is lost, not kept for later.
  if (!receiver || !receiver->isActiveAndEnabled()) {
    engine::Log::Warn("native message " + engine::Log::Excerpt(message.method) + " for \"" + engine::Log::Excerpt(message.object) +
                      "\": no receiver; dropped");
    return false;
  }
  return receiver->Receive(message.method, message.arg);
}
