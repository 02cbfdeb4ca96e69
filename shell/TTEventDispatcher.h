#pragma once
// [SECTION] TTEventDispatcher: the process-wide event bus; synchronous delivery by name.

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/templates/ComponentRegistry.h"
#include "shell/SceneSingleton.h"
#include "shell/TTEvent.h"

/// A method bound to a target object. Two selectors are the same handler when they bind the
/// same method to the same object, however often they are made.
class TTListenerSelector {
 public:
  /// Binds method to target; a scene component target is held weakly (see TargetAlive).
  template <class C>
  static TTListenerSelector Of(C* target, void (C::*method)(TTEvent&)) {
    TTListenerSelector s;
    s.target_ = target;
    s.methodType_ = typeid(method);
    static_assert(sizeof(method) <= sizeof(s.methodBytes_));
    std::memcpy(s.methodBytes_.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, C>) s.targetRef_ = static_cast<engine::Object*>(target);
    s.call_ = [target, method](TTEvent& e) { (target->*method)(e); };
    s.describe_ = [target] { return Describe(target); };
    return s;
  }

  friend bool operator==(const TTListenerSelector& a, const TTListenerSelector& b) {
    return a.target_ == b.target_ && a.methodType_ == b.methodType_ && a.methodBytes_ == b.methodBytes_;
  }
  /// The bound object (compare only; it may be gone).
  const void* target() const { return target_; }
  /// False when the target is a scene component that has been destroyed.
  bool TargetAlive() const { return !targetRef_.id() || bool(targetRef_); }
  /// Calls the method with e; the caller checks TargetAlive first.
  void operator()(TTEvent& e) const { call_(e); }
  /// The target for log lines: its object's name and component type, or its C++ type.
  std::string DescribeTarget() const { return describe_ ? describe_() : "null"; }

 private:
  template <class C>
  static std::string Describe(C* target) {
    if constexpr (std::is_base_of_v<engine::Component, C>) {
      return target->sceneObject().name + " (" + engine::ComponentRegistry::NameOf(typeid(C)) + ")";
    } else {
      return typeid(C).name();
    }
  }
  const void* target_ = nullptr;
  std::type_index methodType_ = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> methodBytes_{};
  engine::Ref<engine::Object> targetRef_;
  std::function<void(TTEvent&)> call_;
  std::function<std::string()> describe_;
};

/// One registration.
struct TTPairOfListenerAndSelector {
  const void* listener = nullptr;
  TTListenerSelector selector;
};

/// The event bus (a manager singleton). Delivery runs from the last registration to the first.
class TTEventDispatcher : public SceneSingleton<TTEventDispatcher> {
 public:
  /// False for an empty name; a duplicate registration is added anyway (with a warning).
  bool AddEventListener(const std::string& name, const TTListenerSelector& handler);
  /// handler is registered for name.
  bool HasEventListener(const std::string& name, const TTListenerSelector& handler) const;
  /// Removes the first registration of that handler; false when there was none.
  bool RemoveEventListener(const std::string& name, const TTListenerSelector& handler);
  /// Removes every registration whose handler is bound to target (targetText names it in the log).
  void RemoveAllEventListenersWithTarget(const void* target, const std::string& targetText = "");
  /// The empty name clears the whole table (true); another name clears its list (false).
  bool RemoveAllEventListeners(const std::string& name);
  /// Delivers to the handlers registered at the start; returns how many there were.
  int DispatchEvent(const std::string& name, std::shared_ptr<ITTEventData> data = nullptr);
  /// The same for a prepared event record.
  int DispatchEvent(TTEvent& event);

 private:
  using List = std::vector<TTPairOfListenerAndSelector>;
  std::map<std::string, std::shared_ptr<List>> m_dictListeners;
};
