/*
 * Independent helpers for dates, number and time text, sprites, device facts and the scene tree.
 * Both date conversions go through WholeMsOf, which counts from 1970-01-01 and takes the fields as
 * they are, with no time zone shift. Device queries go through ServiceRequests and so fall back to
 * false or "" without its hooks.
 */
#include "presentation/Utils.h"

#include <cmath>
#include <regex>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "presentation/ServiceRequests.h"
#include "presentation/UnitHelper.h"
#include "shell/AppConstant.h"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to round down: -1
  // gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, with 1 March as 0. For 1970-01-01 the year is 1969 and this gives
  // 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

double WholeMsOf(const LocalDateTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day);
  return static_cast<double>(((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second) * 1000.0 + t.millisecond;
}

}  // namespace

int64_t Utils::GetTotalMillionSeconds(const LocalDateTime& t) {
  return static_cast<int64_t>(std::nearbyint(WholeMsOf(t)));  // the default rounding mode: half to even
}

int64_t Utils::GetCurrentTime() { return engine::Clock::NowMs(); }

int Utils::GetDayByTs(int64_t ts) {
  // Flooring, not truncating, puts a time just before 1970 on day -1 rather than day 0.
  return static_cast<int>(std::floor(static_cast<float>(ts) / 86400000.0f));
}

int64_t Utils::ConvertDateTimeToLong(const LocalDateTime& t) {
  // Whole seconds, rounded down: 500 ms before 1970 gives -1.
  return static_cast<int64_t>(std::floor(WholeMsOf(t) / 1000.0));
}

// Pads 0 to 9 only; longer and negative values are printed in full.
std::string Utils::GetTwoDigit(int64_t v) {
  if (v >= 0 && v <= 9) return "0" + std::to_string(v);
  return std::to_string(v);
}

// Hours appear only from 3600 s on and are not wrapped into days: 75 gives "01:15", 3661 gives
// "01:01:01" and 360000 gives "100:00:00".
std::string Utils::GetFormatTime(int64_t timeSec) {
  if (timeSec < 0) timeSec = 0;
  if (timeSec < 60) return "00:" + GetTwoDigit(timeSec);
  if (timeSec < 3600) return GetTwoDigit(timeSec / 60) + ":" + GetTwoDigit(timeSec % 60);
  return GetTwoDigit(timeSec / 3600) + ":" + GetTwoDigit(timeSec % 3600 / 60) + ":" + GetTwoDigit(timeSec % 60);
}

std::string Utils::GetCommaNum(const BigInteger& num, bool shortStr) {
  // The short form switches to units at 10000, the long one at 1000000. Negative numbers lie below
  // both and always take the comma form.
  const boost::multiprecision::cpp_int threshold = shortStr ? 10000 : 1000000;
  if (num.value < threshold) {
    // Matches the empty spots followed by a multiple of three digits up to the end, so 12345
    // becomes "12,345". \B keeps a comma from appearing before the first digit, also after a minus
    // sign. Static, so the pattern is compiled once.
    static const std::regex kThousands(R"(\B(?=(\d{3})+(?!\d)))");
    return std::regex_replace(num.ToString(), kThousands, ",");
  }
  return UnitHelper::GetExponentialNum(num, shortStr);
}

engine::SpritePtr Utils::GetSpriteFrame(const std::string& atlasName, const std::string& spriteFrameName,
                                        bool ignoreProject) {
  return engine::FindSprite(ignoreProject ? atlasName : AppConstant::GamePrefix + atlasName, spriteFrameName);
}

void Utils::SetSpriteFrame(engine::Image& image, const std::string& atlasName, const std::string& imageName,
                           bool ignoreProject) {
  // Keeping the old picture beats a blank one; the lookup has already said what is missing.
  if (engine::SpritePtr sprite = GetSpriteFrame(atlasName, imageName, ignoreProject)) image.sprite = std::move(sprite);
}

void Utils::UpdateSkin(engine::Image& image, int skinId) {
  SetSpriteFrame(image, "SkinsUI", "skin_" + std::to_string(skinId), false);
}

engine::SceneObject* Utils::DrawLine(const glm::vec3& start, const glm::vec3& end, const engine::Color& color,
                                     engine::SceneObject* parent) {
  engine::SceneObject* line = parent ? engine::SceneObject::Create("Line", &parent->transform()) : engine::SceneObject::Create("Line");
  line->transform().SetPosition(start);
  auto* renderer = line->AddComponent<engine::LineRenderer>();
  // The points are world positions, so the parent groups the line in the tree without shifting its
  // ends.
  renderer->useWorldSpace = true;
  renderer->SetPositions({start, end});
  renderer->startWidth = renderer->endWidth = 0.1f;
  renderer->startColor = renderer->endColor = color;
  // The trail shader blends by alpha, is unlit, writes no depth and draws both sides; a hard
  // edge suits a debugging line.
  renderer->material = engine::Material::Create(engine::Shader::Find("trail"), "DrawLine");
  renderer->material->SetFloat("_EdgeSoftness", 0.0f);
  return line;
}

bool Utils::IsNotchScreen() { return ServiceRequests::CallStaticReturnInt("isNotchScreen", {}) > 0; }
bool Utils::IsPad() { return ServiceRequests::CallStaticReturnInt("isPad", {}) > 0; }
std::string Utils::GetVersion() { return ServiceRequests::CallStaticReturnStr("getVersion", {}); }
bool Utils::IsLowDevice() { return engine::Device::SystemMemoryMB() < 4000; }

// The width is fixed at 720 and the height follows the screen's aspect ratio: 1080 x 1920 gives
// 720 x 1280.
glm::vec2 Utils::GetScreenSize() {
  return {720.0f, 720.0f * static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width())};
}

// Visits all descendants, each parent before its children, but not t itself.
void Utils::WalkNode(engine::Transform& t, const std::function<void(engine::Transform&)>& action) {
  // Loops over a copy of the child list, so action may reparent the child it is given without
  // upsetting the loop.
  for (engine::Transform* child : std::vector<engine::Transform*>(t.children())) {
    action(*child);
    WalkNode(*child, action);
  }
}

// Depth-first in child order, starting with t itself, so the first match in a branch wins over a
// shallower one in a later branch. An empty tag finds nothing.
engine::Transform* Utils::FindChild(engine::Transform& t, const std::string& tagName) {
  if (tagName.empty()) return nullptr;
  if (t.sceneObject().tag == tagName) return &t;
  for (engine::Transform* child : t.children()) {
    if (engine::Transform* found = FindChild(*child, tagName)) return found;
  }
  return nullptr;
}

int Utils::CompareRandom() { return engine::Random::Range(0, 100) < 50 ? -1 : 1; }

void Utils::DoGC(bool clearTween) {
  if (clearTween) engine::tween::KillAll();
  engine::Resources::UnloadUnused();
}
