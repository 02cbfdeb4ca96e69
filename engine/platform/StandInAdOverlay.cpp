#include "engine/platform/StandInAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/i18n/Localization.h"
#include "engine/input/Input.h"
#include "engine/native/StandInSdk.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"

namespace engine {
namespace {

bool Inside(const glm::vec4& r, const glm::vec2& p) {
  return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

// Corners run counter-clockwise from the bottom-left in y-up pixels, while texture v grows
// downwards, so the bottom corners take v = 1; swapping them would turn text upside down.
void Rect(DrawList2D& list, const std::shared_ptr<Texture>& tex, const glm::vec4& r, const glm::vec4& color) {
  const glm::vec2 c[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  list.AddQuad(tex, c, uv, color);
}

// Pixels per canvas unit, from the width alone: a 1080-pixel-wide screen gives 1.5, so an 84-unit
// button becomes 126 pixels.
float Unit() { return static_cast<float>(Screen::width()) / 720.0f; }

}  // namespace

// The white texture is 2 x 2 pixels of 4 bytes, hence 16 bytes of 255; the colour passed to Rect
// then shows unchanged. Registering this object as a capture must be paired with the removal in
// the destructor.
StandInAdOverlay::StandInAdOverlay(std::function<StandInSdk*()> sdk) : sdk_(std::move(sdk)) {
  white_ = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255), false);
  Input::AddCapture(this);
}

StandInAdOverlay::~StandInAdOverlay() { Input::RemoveCapture(this); }

// Anchored to the top-right corner: on a 720 x 1280 screen the square starts at (612, 1148) and is
// 84 wide.
glm::vec4 StandInAdOverlay::closeRect() {
  const float u = Unit();
  const float s = 84 * u;
  return {Screen::width() - s - 24 * u, Screen::height() - s - 48 * u, s, s};
}

glm::vec4 StandInAdOverlay::skipRect() {
  const float u = Unit();
  return {24 * u, 48 * u, 220 * u, 84 * u};
}

// A disabled button gives None even when the point lies in its rectangle, so a press begun before
// the button is enabled does not count later.
StandInAdOverlay::AdButton StandInAdOverlay::ButtonAt(const StandInAdView& view, glm::vec2 point) {
  if (view.closeEnabled && Inside(closeRect(), point)) return AdButton::Close;
  if (view.skipEnabled && Inside(skipRect(), point)) return AdButton::Skip;
  return AdButton::None;
}

// The touch's position is not looked at, because a full-screen ad claims the whole screen; a
// banner alone leaves screen at None and claims nothing.
bool StandInAdOverlay::WantsTouch(const Touch&) {
  StandInSdk* sdk = sdk_ ? sdk_() : nullptr;
  return sdk && sdk->AdView().screen != StandInScreen::None;
}

void StandInAdOverlay::OnCapturedTouch(const Touch& t) {
  StandInSdk* sdk = sdk_ ? sdk_() : nullptr;
  const StandInAdView view = sdk ? sdk->AdView() : StandInAdView{};
  if (t.phase == TouchPhase::Began) {
    // None is stored too, and assignment replaces whatever an earlier touch with the same finger
    // id left behind.
    pressed_[t.fingerId] = ButtonAt(view, t.position);
    return;
  }
  if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return;
  const auto it = pressed_.find(t.fingerId);
  const AdButton began = it == pressed_.end() ? AdButton::None : it->second;
  // Forget the finger before the checks below can return, so a cancelled touch or a vanished SDK
  // leaves no entry behind.
  if (it != pressed_.end()) pressed_.erase(it);
  // Pressed where it went down, and that button is still there: a press however long it lasted.
  if (!sdk || t.phase != TouchPhase::Ended || began == AdButton::None || ButtonAt(view, t.position) != began) return;
  if (began == AdButton::Close) {
    sdk->PressClose();
  } else {
    sdk->PressSkip();
  }
}

bool StandInAdOverlay::OnBack() {
  StandInSdk* sdk = sdk_ ? sdk_() : nullptr;
  if (!sdk) return false;
  const StandInAdView view = sdk->AdView();
  if (view.screen == StandInScreen::None) return false;
  // A playing video or an interstitial still counting down stays; back never reaches the game under it.
  if (view.closeEnabled) sdk->PressClose();
  return true;
}

// Returns the cached texture for this text and size, or renders one. Without a font or visible
// pixels it returns nullptr and caches nothing, so the next call tries again.
std::shared_ptr<Texture> StandInAdOverlay::TextTexture(const std::string& text, int pixelSize) {
  auto key = std::make_pair(text, pixelSize);
  if (auto it = texts_.find(key); it != texts_.end()) return it->second;
  Font* font = FontLibrary::Default();
  if (!font) return nullptr;
  font->SetPixelSize(pixelSize);
  CoverageBitmap bmp;
  if (!font->Render(text, 0, bmp) || bmp.width == 0) return nullptr;
  std::vector<uint8_t> rgba(static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height) * 4);
  // Colour stays white and the glyph coverage goes into alpha, so one cached texture serves any
  // label colour. The loop relies on bmp.alpha having one byte per pixel without row padding.
  for (size_t i = 0; i < bmp.alpha.size(); ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = bmp.alpha[i];
  }
  auto tex = Texture::FromPixels(bmp.width, bmp.height, std::move(rgba));
  // Quads already queued this frame keep their textures, since each draw command holds its own
  // shared_ptr.
  if (texts_.size() > 64) texts_.clear();  // countdown texts change every second
  texts_[key] = tex;
  return tex;
}

// Quads are queued back to front: background, panel, labels, then buttons, so reordering the calls
// would hide things. Without a GPU nothing is drawn, yet the touch and back handlers still work.
void StandInAdOverlay::OnPreRender() {
  StandInSdk* sdk = sdk_ ? sdk_() : nullptr;
  Renderer* renderer = Renderer::Get();
  if (!sdk || !renderer || !renderer->hasGpu()) return;
  const StandInAdView view = sdk->AdView();
  DrawList2D& list = renderer->overlay();
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height()), u = Unit();
  auto label = [&](const std::string& text, int size, float cx, float cy, const glm::vec4& color) {
    // The size is truncated to whole pixels and kept at 8 or more: 34 units on a 1080-wide screen
    // gives 51.
    auto tex = TextTexture(text, std::max(8, static_cast<int>(size * u)));
    if (!tex) return;
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    // Rounding the corner keeps texture pixels aligned with screen pixels; a 51-wide text centred
    // at 100 would otherwise start at 74.5 and blur.
    Rect(list, tex, {std::round(cx - w / 2), std::round(cy - h / 2), w, h}, color);
  };

  if (view.bannerShown && view.screen == StandInScreen::None) {
    const float bh = kBannerHeight * u;
    Rect(list, white_, {0, 0, W, bh}, {0.12f, 0.14f, 0.22f, 0.96f});
    Rect(list, white_, {16 * u, bh * 0.28f, 56 * u, bh * 0.44f}, {1.0f, 0.78f, 0.15f, 1});
    label(Localization::Translate("ad_badge"), 26, 44 * u, bh * 0.5f, {0.12f, 0.14f, 0.22f, 1});
    label(Localization::Format(Localization::Translate("ad_banner"), view.bannerPlacement), 28, W * 0.55f, bh * 0.5f, {1, 1, 1, 0.9f});
  }
  if (view.screen == StandInScreen::None) return;

  // Rounded up, so 2.3 seconds left shows 3, and 0 appears only once the countdown has run out.
  const int secs = static_cast<int>(std::ceil(view.countdownSeconds));
  if (view.screen == StandInScreen::Interstitial) {
    Rect(list, white_, {0, 0, W, H}, {0.08f, 0.1f, 0.18f, 0.97f});
    Rect(list, white_, {60 * u, H * 0.3f, W - 120 * u, H * 0.4f}, {0.95f, 0.55f, 0.2f, 1});
    label(Localization::Translate("ad_title"), 52, W / 2, H * 0.58f, {1, 1, 1, 1});
    label(Localization::Format(Localization::Translate("ad_interstitial"), view.placement), 30, W / 2, H * 0.5f, {1, 1, 1, 0.9f});
    const std::string closing = view.closeEnabled ? Localization::Translate("ad_tap_close")
                                                  : Localization::Format(Localization::Translate("ad_close_in"), secs);
    label(closing, 34, W / 2, H * 0.4f, {1, 1, 1, 1});
  } else {
    Rect(list, white_, {0, 0, W, H}, {0.02f, 0.02f, 0.04f, 1});
    // Any screen other than None, Interstitial and VideoEndCard is drawn as a playing video.
    const bool done = view.screen == StandInScreen::VideoEndCard;
    label(done ? Localization::Translate("ad_reward_earned") : Localization::Translate("ad_video"), 56, W / 2, H * 0.6f, {1, 1, 1, 1});
    if (!done) {
      label(Localization::Format(Localization::Translate("ad_seconds"), secs), 44, W / 2, H * 0.5f, {1.0f, 0.8f, 0.2f, 1});
      const float track = W - 120 * u;
      Rect(list, white_, {60 * u, H * 0.42f, track, 12 * u}, {0.25f, 0.25f, 0.3f, 1});
      // The fill is not clamped and needs videoProgress within 0..1; at 720 wide the track is 600
      // pixels, so 0.25 fills 150.
      Rect(list, white_, {60 * u, H * 0.42f, track * static_cast<float>(view.videoProgress), 12 * u}, {1.0f, 0.8f, 0.2f, 1});
    }
  }
  // Both buttons are tested apart from the screen type, with the same flags ButtonAt uses, so a
  // new kind of ad gets them by setting its flags.
  if (view.skipEnabled) {
    const glm::vec4 r = skipRect();
    Rect(list, white_, r, {0.3f, 0.3f, 0.35f, 0.95f});
    label(Localization::Translate("ad_skip"), 34, r.x + r.z / 2, r.y + r.w / 2, {1, 1, 1, 1});
  }
  if (view.closeEnabled) {
    const glm::vec4 r = closeRect();
    Rect(list, white_, r, {0.9f, 0.9f, 0.92f, 0.95f});
    label("X", 44, r.x + r.z / 2, r.y + r.w / 2, {0.1f, 0.1f, 0.15f, 1});
  }
}

}  // namespace engine
