/*
 * Emits, moves and draws a pool of short-lived sprites. Each late frame Simulate first emits what
 * the elapsed time calls for, then ages and moves the particles, drops the dead and rebuilds the
 * bounds; Draw only reads the result. Play and Stop change just the emission state unless clearing
 * is asked for, so particles in flight carry on after a stop. Positions are stored in the space
 * chosen by simulationSpace, and both Simulate and Draw convert local ones through the entity.
 */
#include "platform/graphics/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

const std::vector<std::pair<const char*, SimulationSpace>>& EnumNames<SimulationSpace>::Get() {
  static const std::vector<std::pair<const char*, SimulationSpace>> names = {{"Local", SimulationSpace::Local},
                                                                             {"World", SimulationSpace::World}};
  return names;
}

bool FieldCodec<ParticleBurst>::Load(ParticleBurst& out, const nlohmann::json& v, LoadContext& ctx) {
  if (v.is_object() && v.contains("count")) {
    bool ok = true;
    JsonObject burst(v, [&ok](const std::string&, const std::string&) { ok = false; });
    // Read into a temporary, so a burst with one bad value leaves out untouched.
    ParticleBurst read;
    burst.Int("count", read.count, 0, 1 << 20);
    burst.Float("time", read.time, 0.0f);
    if (ok) {
      out = read;
      return true;
    }
  }
  ctx.Error("expected a burst {\"time\": seconds >= 0, \"count\": particles >= 0}, found " + codec_detail::Describe(v));
  return false;
}

KB_REFLECT(ParticleEffect) {
  t.Base<Renderer>();
  t.Field("sprites", &ParticleEffect::sprites);
  t.Field("frameRate", &ParticleEffect::frameRate);
  t.Field("playOnAwake", &ParticleEffect::playOnAwake);
  t.Field("loop", &ParticleEffect::loop);
  t.Field("duration", &ParticleEffect::duration);
  t.Field("rateOverTime", &ParticleEffect::rateOverTime);
  t.Field("bursts", &ParticleEffect::bursts);
  t.Field("maxParticles", &ParticleEffect::maxParticles);
  t.Field("lifetime", &ParticleEffect::lifetime);
  t.Field("speed", &ParticleEffect::speed);
  t.Field("direction", &ParticleEffect::direction);
  t.Field("spread", &ParticleEffect::spread);
  t.Field("shapeRadius", &ParticleEffect::shapeRadius);
  t.Field("gravity", &ParticleEffect::gravity);
  t.Field("drag", &ParticleEffect::drag);
  t.Field("size", &ParticleEffect::size);
  t.Field("endSize", &ParticleEffect::endSize);
  t.Field("rotationSpeed", &ParticleEffect::rotationSpeed);
  t.Field("startColor", &ParticleEffect::startColor);
  t.Field("endColor", &ParticleEffect::endColor);
  t.Field("wobble", &ParticleEffect::wobble);
  t.Field("wobbleFrequency", &ParticleEffect::wobbleFrequency);
  t.Field("additive", &ParticleEffect::additive);
  t.Field("simulationSpace", &ParticleEffect::simulationSpace);
  t.Op("Play", &ParticleEffect::PlayOp);
  t.Op("Stop", &ParticleEffect::StopOp);
  t.Op("Clear", &ParticleEffect::ClearOp);
}

void ParticleEffect::OnCreate() {
  Renderer::OnCreate();
  // The clamped limit also sizes the reservation below, so a huge value in the data cannot claim
  // huge memory here.
  maxParticles = std::clamp(maxParticles, 0, 10000);
  particles_.reserve(static_cast<size_t>(maxParticles));
  // Simulate walks the bursts with a single forward index, so they must be in time order.
  std::sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  // Effects draw from their own generator, so they never shift the game's random sequence.
  random_.Seed(engine().config().seed * 0x2545F4914F6CDD1Dull + CreationIndex());
  if (playOnAwake) Play(false);
}

void ParticleEffect::OnEnable() {
  Renderer::OnEnable();
  // Enabling restarts the cycle only if emission had ended; an effect still playing keeps its
  // place.
  if (playOnAwake && HasStarted() && !playing_) Play(false);
}

template <class F>
void ParticleEffect::ForEachEffect(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // This entity and every descendant, active or not.
  std::vector<Entity*> stack{&entity()};
  // An explicit stack replaces recursion, and an entity holding several effects has f called on
  // each of them.
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    for (const auto& c : e->components())
      if (auto* p = dynamic_cast<ParticleEffect*>(c.get())) f(*p);
    for (Entity* child : e->children()) stack.push_back(child);
  }
}

// Rewinds the emission state only: particles already alive stay and count towards maxParticles.
void ParticleEffect::Play(bool withChildren) {
  ForEachEffect(withChildren, [](ParticleEffect& p) {
    p.playing_ = true;
    p.cycleTime_ = 0.0f;
    p.emitDebt_ = 0.0f;
    p.nextBurst_ = 0;
  });
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
  ForEachEffect(withChildren, [clear](ParticleEffect& p) {
    p.playing_ = false;
    if (clear) p.particles_.clear();
  });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEachEffect(withChildren, [](ParticleEffect& p) {
    p.particles_.clear();
    p.hasBounds_ = false;
  });
}

void ParticleEffect::Emit(int count) {
  // With a limit of 200 and 195 alive, a request for 20 emits 5. A negative count or no room emits
  // none.
  const int room = maxParticles - static_cast<int>(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleEffect::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  const float facing = entity().FacingSign();
  float angle = direction + random_.Range(-0.5f, 0.5f) * spread;
  // Mirrors across the vertical axis: 30 degrees becomes 150, while 90 stays 90.
  if (facing < 0.0f) angle = 180.0f - angle;
  const float rad = angle * 0.017453292519943295f;
  // Ordering the two ends lets a range written as max, min work too; the other ranges below do the
  // same.
  const float v = random_.Range(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
  p.velocity = {std::cos(rad) * v, std::sin(rad) * v};
  Vec2 offset;
  if (shapeRadius > 0.0f) {
    // The square root spreads particles evenly over the disc: a quarter of them fall within half
    // the radius, which holds a quarter of the area.
    const float a = random_.Range(0.0f, 6.2831853f), r = shapeRadius * std::sqrt(random_.Value());
    offset = {std::cos(a) * r, std::sin(a) * r};
  }
  p.position = simulationSpace == SimulationSpace::World ? entity().Position() + offset : offset;
  p.age = 0.0f;
  // The floor keeps life above zero, since Draw divides age by it.
  p.life = std::max(0.01f, random_.Range(std::min(lifetime.x, lifetime.y), std::max(lifetime.x, lifetime.y)));
  p.size = random_.Range(std::min(size.x, size.y), std::max(size.x, size.y));
  p.rotation = 0.0f;
  p.spin = random_.Range(std::min(rotationSpeed.x, rotationSpeed.y), std::max(rotationSpeed.x, rotationSpeed.y));
  p.phase = random_.Range(0.0f, 6.2831853f);
  p.frame = sprites.empty() ? -1 : random_.Range(0, static_cast<int>(sprites.size()));
  particles_.push_back(p);
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Emission.
  if (playing_) {
    // A zero duration would make every step zero and the loop below would never end.
    const float cycle = std::max(0.01f, duration);
    float remaining = dt;
    // Splits dt at cycle ends: with a 1 s cycle at 0.9 and dt 0.25, it runs 0.1, wraps, then runs
    // 0.15.
    while (remaining > 0.0f && playing_) {
      const float step = std::min(remaining, cycle - cycleTime_);
      // Bursts due by this time fire once per cycle. The index moves on even when there was no
      // room, so a burst that did not fit is not retried.
      const float end = cycleTime_ + step;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end + 1e-6f) Emit(bursts[nextBurst_++].count);
      // Owe no more than the effect can hold: an absurd rate fills it, and a frame never
      // spends itself emitting particles that have no room.
      emitDebt_ = std::min(emitDebt_ + rateOverTime * step, static_cast<float>(std::max(0, maxParticles)) + 1.0f);
      // Whole particles are emitted and the fraction carried over: at 10 a second and 0.016 s
      // steps the debt grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
      cycleTime_ = end;
      remaining -= step;
      if (cycleTime_ >= cycle - 1e-6f) {
        if (loop) {
          cycleTime_ = 0.0f;
          nextBurst_ = 0;
        } else {
          playing_ = false;
        }
      }
    }
  }
  // Motion.
  const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  const float w = 6.2831853f * wobbleFrequency;
  hasBounds_ = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0, maxSize = 0;
  // Survivors are packed to the front in place. alive never passes i, so no unread particle is
  // overwritten, and their order is kept.
  size_t alive = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    // The exponential makes drag independent of frame rate: two half steps slow a particle as much
    // as one whole step.
    p.velocity = (p.velocity + gravity * dt) * keep;
    Vec2 sway;
    if (wobble != 0.0f) {
      const float s = std::sin(w * p.age + p.phase) * wobble;
      const Vec2 dir = p.velocity.Normalized();
      // Sways across the direction of travel, or along x when the particle is at rest. It is added
      // to the position only, so it never builds up in the velocity.
      sway = dir.LengthSquared() > 0.0f ? Vec2{-dir.y, dir.x} * s : Vec2{s, 0.0f};
    }
    p.position += (p.velocity + sway) * dt;
    p.rotation += p.spin * dt;
    particles_[alive++] = p;
    const Vec2 at = simulationSpace == SimulationSpace::World ? p.position : entity().TransformPoint(p.position);
    // The first survivor seeds the box; starting from the zeros would stretch it to the world
    // origin.
    if (!hasBounds_) {
      minX = maxX = at.x;
      minY = maxY = at.y;
      hasBounds_ = true;
    }
    minX = std::min(minX, at.x);
    maxX = std::max(maxX, at.x);
    minY = std::min(minY, at.y);
    maxY = std::max(maxY, at.y);
    // Size runs in a straight line from birth to death, so its peak is at one of the two ends.
    maxSize = std::max(maxSize, p.size * std::max(1.0f, endSize));
  }
  particles_.resize(alive);
  if (hasBounds_) {
    Vec2 sprite{1.0f, 1.0f};
    if (!sprites.empty()) sprite = sprites.front().WorldSize();
    const float pad = std::max(sprite.x, sprite.y) * maxSize;
    bounds_ = {minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
  }
}

void ParticleEffect::OnLateFrame() { Simulate(engine().time().deltaTime); }

bool ParticleEffect::WorldBounds(Rect& out) const {
  // Bounds come from the last Simulate, so particles emitted into an empty effect have none until
  // it runs. The empty check covers Stop with clear, which leaves hasBounds_ set.
  if (!hasBounds_ || particles_.empty()) return false;
  out = bounds_;
  return true;
}

void ParticleEffect::Draw(RenderContext& ctx) {
  if (sprites.empty()) return;
  const int frames = static_cast<int>(sprites.size());
  for (const Particle& p : particles_) {
    const float t = p.age / p.life;
    int frame = p.frame;
    // Spreads the frames over the life: with 4 frames, t = 0.6 gives frame 2. The min keeps t = 1
    // on the last one.
    if (frameRate == 0.0f) frame = std::min(frames - 1, static_cast<int>(t * static_cast<float>(frames)));
    else if (frameRate > 0.0f) frame = (p.frame + static_cast<int>(p.age * frameRate)) % frames;
    // A particle born while sprites was empty carries frame -1.
    if (frame < 0) continue;
    const float s = p.size * Lerp(1.0f, endSize, t);
    const Vec2 at = simulationSpace == SimulationSpace::World ? p.position : entity().TransformPoint(p.position);
    ctx.Sprite(sprites[static_cast<size_t>(frame)], at, p.rotation, {s, s}, Color::Lerp(startColor, endColor, t), false,
               false, SortingLayerIndex(), orderInLayer, CreationIndex(), additive ? QuadBlend::Additive : QuadBlend::Alpha);
  }
}

}  // namespace kb
