/*
 * Keeps one handler list per event name and calls the handlers synchronously, newest first, inside
 * DispatchEvent. The lists sit behind shared pointers, so a delivery in progress can hold its list
 * while a handler clears the table. Lookup and single removal compare whole selectors, while
 * removal by target compares only the stored object address.
 */
#include "shell/TTEventDispatcher.h"

#include "engine/core/Log.h"

bool TTEventDispatcher::AddEventListener(const std::string& name, const TTListenerSelector& handler) {
  if (name.empty()) return false;
  // The warning does not stop the registration: a handler added twice is called twice per event
  // and needs two removals.
  if (HasEventListener(name, handler)) engine::Log::Warn("重复监听！type=" + name);
  auto& list = m_dictListeners[name];
  // Indexing the map has just created a null entry for a new name, so the list is made here.
  if (!list) list = std::make_shared<List>();
  list->push_back({handler.target(), handler});
  return true;
}

bool TTEventDispatcher::HasEventListener(const std::string& name, const TTListenerSelector& handler) const {
  auto it = m_dictListeners.find(name);
  if (it == m_dictListeners.end() || !it->second) return false;
  for (const auto& pair : *it->second) {
    if (pair.selector == handler) return true;
  }
  return false;
}

bool TTEventDispatcher::RemoveEventListener(const std::string& name, const TTListenerSelector& handler) {
  // This check also guarantees that the lookup below finds a non-null list and inserts no empty
  // entry.
  if (!HasEventListener(name, handler)) return false;
  List& list = *m_dictListeners[name];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->selector == handler) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

void TTEventDispatcher::RemoveAllEventListenersWithTarget(const void* target, const std::string& targetText) {
  for (auto& [name, list] : m_dictListeners) {
    if (!list) continue;
    // Walking backwards means an erase shifts only entries already visited.
    for (size_t i = list->size(); i-- > 0;) {
      if ((*list)[i].listener == target) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  engine::Log::Info("removeAllEventListenersWithTarget by " + targetText);
}

bool TTEventDispatcher::RemoveAllEventListeners(const std::string& name) {
  if (name.empty()) {
    // Lists being delivered see themselves emptied, so their delivery stops.
    for (auto& [n, list] : m_dictListeners) {
      if (list) list->clear();
    }
    m_dictListeners.clear();
    return true;
  }
  auto it = m_dictListeners.find(name);
  if (it != m_dictListeners.end() && it->second) it->second->clear();
  return false;
}

int TTEventDispatcher::DispatchEvent(const std::string& name, std::shared_ptr<ITTEventData> data) {
  TTEvent e{name, std::move(data)};
  return DispatchEvent(e);
}

int TTEventDispatcher::DispatchEvent(TTEvent& event) {
  auto it = m_dictListeners.find(event.eventType);
  if (it == m_dictListeners.end() || !it->second) return 0;
  // Hold the list: a handler may clear the whole table while we walk it.
  std::shared_ptr<List> list = it->second;
  const int n = static_cast<int>(list->size());
  if (n == 0) return 0;
  // With three handlers i runs 2, 1, 0; one appended meanwhile lands at index 3 and waits for the
  // next dispatch.
  for (int i = n - 1; i >= 0; --i) {
    if (i >= static_cast<int>(list->size())) break;
    // Copy: the handler may add or remove registrations.
    const TTListenerSelector selector = (*list)[static_cast<size_t>(i)].selector;
    if (!selector.TargetAlive()) {
      engine::Log::Warn("event " + event.eventType + ": skipped a listener whose object was destroyed");
      continue;
    }
    selector(event);
  }
  // Skipped listeners whose object is gone are counted too.
  return n;
}
