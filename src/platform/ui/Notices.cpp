#include "platform/ui/Notices.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"

namespace kb {

namespace {
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
constexpr float kTextSize = 22.0f;     // reference pixels
constexpr float kPadding = 14.0f;
constexpr float kBottomMargin = 28.0f;
constexpr double kFadeSeconds = 0.5;
const std::string kNone;
}  // namespace

Notices::Notices(Engine& engine) : engine_(engine) {
  engine_.store().SaveFailed().Add([this](const std::string&) { OnSaveFailed(); }, this);
}

Notices::~Notices() { engine_.store().SaveFailed().RemoveKey(this); }

double Notices::Now() const { return engine_.time().unscaledTime; }

void Notices::Show(std::string text, double seconds) {
  text_ = std::move(text);
  shownAt_ = Now();
  until_ = shownAt_ + seconds;
}

const std::string& Notices::Current() const { return Now() < until_ ? text_ : kNone; }

void Notices::OnSaveFailed() {
  // The log has the reason of every failure; the player needs telling once in a while.
  if (Now() - lastSaveNotice_ < kSaveFailedRepeatSeconds) return;
  lastSaveNotice_ = Now();
  Show(kSaveFailedText);
}

void Notices::EndFrame() {
  if (!engine_.graphics || Now() >= until_) return;
  if (!fontTried_) {
    fontTried_ = true;
    std::string error;
    font_ = engine_.assets().Get<Font>(kFont, &error);
    if (!font_) Log::Error("notices: cannot load the font " + std::string(kFont) + ": " + error);
  }
  ScreenOverlay& overlay = engine_.graphics->overlay();
  const double left = until_ - Now();
  const float alpha = static_cast<float>(std::clamp(left / kFadeSeconds, 0.0, 1.0));
  const Vec2 screen = overlay.Size();
  const Vec2 size = font_ ? overlay.MeasureText(text_, font_, kTextSize) : Vec2{kTextSize * 12.0f, kTextSize};
  const Rect box{(screen.x - size.x) * 0.5f - kPadding, screen.y - kBottomMargin - size.y - 2.0f * kPadding,
                 size.x + 2.0f * kPadding, size.y + 2.0f * kPadding};
  overlay.FillRect(box, Color{0.06f, 0.05f, 0.09f, 0.94f * alpha});
  overlay.FillRect({box.x, box.y, 4.0f, box.h}, Color{0.9f, 0.3f, 0.2f, alpha});
  if (font_)
    overlay.Text(text_, font_, kTextSize, {screen.x * 0.5f, box.y + kPadding}, Color{1.0f, 1.0f, 1.0f, alpha},
                 TextAlign::Center);
}

}  // namespace kb
