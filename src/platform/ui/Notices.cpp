/*
 * Keeps a single notice and draws it every frame until its real-time end. Show stores the text and
 * end time; EndFrame tries the font once, has Layout break the text when it or the available width
 * has changed, then queues the box, a stripe on its left edge and the lines. Failed saves arrive
 * from the engine's store through OnSaveFailed, which limits how often they reach Show. An expired
 * text is not cleared: Current and EndFrame compare the clock with until_ instead.
 */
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
constexpr float kSideMargin = 16.0f;  // between the box and the screen's sides
constexpr double kFadeSeconds = 0.5;
// Current returns a reference, so its answer for "no notice" must outlive the call.
const std::string kNone;
}  // namespace

Notices::Notices(Engine& engine) : engine_(engine) {
  // `this` is also the key under which the destructor removes the listener.
  engine_.store().SaveFailed().Add([this](const std::string&) { OnSaveFailed(); }, this);
}

// The listener captured `this`; left registered, it would run on a destroyed object at the next
// failed save.
Notices::~Notices() { engine_.store().SaveFailed().RemoveKey(this); }

double Notices::Now() const { return engine_.time().unscaledTime; }

void Notices::Show(std::string text, double seconds) {
  text_ = std::move(text);
  shownAt_ = Now();
  until_ = shownAt_ + seconds;
}

const std::string& Notices::Current() const { return Now() < until_ ? text_ : kNone; }

// The wait counts from the last notice shown, not the last failure: after one at 10 s, a failure
// at 65 s is dropped and one at 70 s shows. The initial -1e9 lets the first failure through.
void Notices::OnSaveFailed() {
  // The log has the reason of every failure; the player needs telling once in a while.
  if (Now() - lastSaveNotice_ < kSaveFailedRepeatSeconds) return;
  lastSaveNotice_ = Now();
  Show(kSaveFailedText);
}

void Notices::Layout(float width) {
  laidOutText_ = text_;
  laidOutWidth_ = width;
  lines_.clear();
  textSize_ = kTextSize;
  ScreenOverlay& overlay = engine_.graphics->overlay();
  auto measure = [&](const std::string& t) {
    // Without a font the size is estimated per byte: ten bytes give 22 * 0.55 * 10 = 121 wide and
    // 26.4 high.
    return font_ ? overlay.MeasureText(t, font_, kTextSize) : Vec2{kTextSize * 0.55f * static_cast<float>(t.size()), kTextSize * 1.2f};
  };
  // Greedy: as many words on a line as fit.
  std::string line;
  // After the last word `at` becomes size + 1, which ends the loop. Repeated spaces yield empty
  // words, which are skipped.
  for (size_t at = 0; at <= text_.size();) {
    size_t end = text_.find(' ', at);
    if (end == std::string::npos) end = text_.size();
    const std::string word = text_.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const std::string longer = line.empty() ? word : line + " " + word;
    // A word too wide by itself still gets a line; the empty check avoids pushing a blank line
    // before it.
    if (!line.empty() && measure(longer).x > width) {
      lines_.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  // Even a text without words gives one line, so lines_ is never empty after a layout.
  if (!line.empty() || lines_.empty()) lines_.push_back(line);
  lineWidth_ = 0.0f;
  lineHeight_ = 0.0f;
  for (const std::string& l : lines_) {
    const Vec2 size = measure(l);
    lineWidth_ = std::max(lineWidth_, size.x);
    lineHeight_ = std::max(lineHeight_, size.y);
  }
  // A word too long for any line: the whole notice is set smaller to fit.
  if (lineWidth_ > width && lineWidth_ > 0.0f) {
    // Scales the measured sizes instead of breaking again: a widest line of 400 in a width of 300
    // gives k = 0.75 and text size 16.5.
    const float k = width / lineWidth_;
    textSize_ *= k;
    lineWidth_ *= k;
    lineHeight_ *= k;
  }
}

void Notices::EndFrame() {
  if (!engine_.graphics || Now() >= until_) return;
  // One attempt only, so a missing font is logged once and not every frame. It must come before
  // Layout, whose reuse check does not look at the font.
  if (!fontTried_) {
    fontTried_ = true;
    std::string error;
    font_ = engine_.assets().Get<Font>(kFont, &error);
    if (!font_) Log::Error("notices: cannot load the font " + std::string(kFont) + ": " + error);
  }
  ScreenOverlay& overlay = engine_.graphics->overlay();
  const double left = until_ - Now();
  // Opaque until half a second remains, then linear: 0.25 s left gives alpha 0.5.
  const float alpha = static_cast<float>(std::clamp(left / kFadeSeconds, 0.0, 1.0));
  const Vec2 screen = overlay.Size();
  const float width = std::max(1.0f, screen.x - 2.0f * (kPadding + kSideMargin));
  if (text_ != laidOutText_ || width != laidOutWidth_) Layout(width);
  const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
  box_ = {(screen.x - lineWidth_) * 0.5f - kPadding, screen.y - kBottomMargin - textHeight - 2.0f * kPadding,
          lineWidth_ + 2.0f * kPadding, textHeight + 2.0f * kPadding};
  overlay.FillRect(box_, Color{0.06f, 0.05f, 0.09f, 0.94f * alpha});
  overlay.FillRect({box_.x, box_.y, 4.0f, box_.h}, Color{0.9f, 0.3f, 0.2f, alpha});
  if (!font_) return;
  for (size_t i = 0; i < lines_.size(); ++i)
    overlay.Text(lines_[i], font_, textSize_, {screen.x * 0.5f, box_.y + kPadding + lineHeight_ * static_cast<float>(i)},
                 Color{1.0f, 1.0f, 1.0f, alpha}, TextAlign::Center);
}

}  // namespace kb
