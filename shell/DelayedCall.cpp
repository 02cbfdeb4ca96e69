/*
 * Waits in a coroutine, skipping the wait for a zero or negative delay, then invokes the bound
 * calls.
 */
#include "shell/DelayedCall.h"

void DelayedCall::OnStart() { StartRoutine(Run()); }

engine::Routine DelayedCall::Run() {
  if (delay > 0) co_await engine::Seconds(delay);
  onTimeout.Invoke();
}
