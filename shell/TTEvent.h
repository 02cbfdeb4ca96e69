#pragma once
// [SECTION] TTEvent and its payloads.

#include <memory>
#include <string>

/// Marker base of event payloads.
class ITTEventData {
 public:
  virtual ~ITTEventData() = default;
};

/// A general payload (no event of this game uses it).
class TTSimpleEventData : public ITTEventData {
 public:
  explicit TTSimpleEventData(int v) : intVal(v) {}
  explicit TTSimpleEventData(float v) : floatVal(v) {}
  explicit TTSimpleEventData(std::string v) : strVal(std::move(v)) {}
  const void* objVal = nullptr;
  int intVal = 0;
  float floatVal = 0;
  std::string strVal;
};

/// What a handler receives: the event name and the payload (may be absent).
struct TTEvent {
  std::string eventType;
  std::shared_ptr<ITTEventData> data;
};

/// Payload of "UpdateDiamonds": the new total and the amount just added (negative when spent).
class DiamondsUpdate : public ITTEventData {
 public:
  DiamondsUpdate(int d, int dl) : diamonds(d), delta(dl) {}
  int diamonds = 0;
  int delta = 0;
};
