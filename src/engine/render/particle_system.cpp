/*
 * Emits, moves and retires particles. Play arms the timers, and Step, driven by Update or
 * Simulate, does the rest: it ages and moves live particles, drops expired ones, emits what the
 * elapsed part of the cycle calls for, then checks whether the effect has ended. `emitting_` says
 * new particles are due; `playing_` lasts until the last one is gone, and its fall triggers the
 * stop action.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_registry.hpp"

namespace engine {

namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // Playing an effect that already emits changes nothing; one that has stopped restarts its
        // cycle and keeps the particles still in flight.
        if (ps.emitting_) return;
        ps.playing_ = ps.emitting_ = true;
        ps.stopHandled_ = false;
        ps.cycleTime_ = 0.0f;
        ps.rateCarry_ = 0.0f;
        ps.delayLeft_ = std::max(0.0f, ps.startDelay);
        ps.burstFired_.assign(ps.bursts.size(), false);
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        // `playing_` stays set even when the particles are cleared; the next Step notices the end
        // and runs the stop action.
        ps.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& ps) { return ps.emitting_ || !ps.particles_.empty(); };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        if (alive(*ps)) return true;
    }
    return false;
}

float ParticleSystem::Draw(float lo, float hi) {
    if (randomSeed == 0) return Random::Range(lo, hi);
    // Seeded on the first draw only. Play does not rewind the stream, so a replay continues with
    // new values.
    if (rng_ == 0) rng_ = static_cast<std::uint64_t>(randomSeed);
    // splitmix64: a stream of this effect's own.
    std::uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, giving u from 0 up to but not including 1. A shifted
    // value of 8388608 gives 0.5, so a draw from 1 to 3 yields 2.
    const float u = static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}

float ParticleSystem::InRange(const Vector2& range) {
    // Equal ends use up no random number, so widening a fixed range shifts the later draws of a
    // seeded effect. Reversed ends are accepted.
    return range.x == range.y ? range.x
                              : Draw(std::min(range.x, range.y), std::max(range.x, range.y));
}

Vector3 ParticleSystem::RandomUnitVector() {
    // Uniform on the sphere: height uniform in [-1, 1], angle uniform.
    const float z = Draw(-1.0f, 1.0f);
    const float a = Draw(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return Mix(startColor, endColor,
               p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // With size 0.2 and `endSize` 0.5, a particle halfway through its life measures 0.2 * 0.75 =
    // 0.15.
    return p.size * (1.0f + (endSize - 1.0f) * t);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
    // Marks the effect as playing even if Play was never called, so that Step runs the stop action
    // once these particles are gone.
    if (!particles_.empty()) {
        playing_ = true;
        stopHandled_ = false;
    }
}

void ParticleSystem::EmitOne() {
    // At the cap a particle is dropped, not postponed.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Vector3 dir(0.0f, 0.0f, 1.0f);
    Vector3 offset(0.0f);
    switch (shape) {
        case ParticleShape::Cone: {
            // A direction within the cone about +z, and a start point on the disc across it.
            const float half = std::clamp(shapeAngle, 0.0f, 90.0f) * kDeg2Rad;
            const float cosMax = std::cos(half);
            // Equal bands of height on a sphere have equal area, so a uniform z spreads directions
            // evenly. A half-angle of 60 degrees draws z from 0.5 to 1.
            const float z = Draw(cosMax, 1.0f);
            const float a = Draw(0.0f, 6.2831853f);
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            // The square root spreads points evenly over the disc: a quarter of the draws fall
            // within half the radius, which holds a quarter of the area. Sharing angle `a` with
            // the direction makes particles lean outwards from where they start.
            const float d = shapeRadius * std::sqrt(Draw(0.0f, 1.0f));
            offset = {d * std::cos(a), d * std::sin(a), 0.0f};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere:
            dir = RandomUnitVector();
            if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root does the same for a ball: a draw of 0.125 lands at half the radius,
            // inside which lies an eighth of the volume.
            offset = dir * (shapeRadius * std::cbrt(Draw(0.0f, 1.0f)));
            break;
    }
    Particle p;
    p.lifetime = std::max(1e-3f, InRange(startLifetime));
    p.size = std::max(0.0f, InRange(startSize));
    const float speed = InRange(startSpeed);
    // World particles take the object's pose once, here, and do not follow it afterwards. The
    // object's scale stretches the start offset but not the speed.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        const Quaternion rot = t.rotation();
        p.position = t.position() + rot * (offset * t.lossyScale());
        p.velocity = rot * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    // Long spans go in small steps so bursts, rates and lives come out as in real frames.
    constexpr float kStep = 1.0f / 30.0f;
    while (seconds > kStep) {
        Step(kStep);
        seconds -= kStep;
    }
    if (seconds > 0.0f) Step(seconds);
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what exists first, so new particles start their life this frame untouched.
    const Vector3 gravity = world().project().gravity * gravityModifier;
    // Local velocities are in the object's axes, so gravity is turned into them to keep pulling
    // the same way in the world.
    const Vector3 g = simulationSpace == ParticleSimulationSpace::World
                          ? gravity
                          : glm::inverse(transform().rotation()) * gravity;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor at 0 stops a long step from reversing
    // it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float t = dt;
        // The delay uses up only its share of the step: 0.02 s left of a 0.05 s step still emits
        // for 0.03 s.
        if (delayLeft_ > 0.0f) {
            const float used = std::min(delayLeft_, t);
            delayLeft_ -= used;
            t -= used;
        }
        // One step may cross several cycles: 1.2 s with a looping duration of 0.5 runs spans of
        // 0.5, 0.5 and 0.2.
        while (t > 0.0f && emitting_) {
            const float cycleLeft = std::max(0.0f, duration) - cycleTime_;
            const float span = std::min(t, std::max(cycleLeft, 0.0f));
            const float from = cycleTime_, to = cycleTime_ + span;
            // The burst list may have changed size since Play; the flags must match it before they
            // are indexed.
            if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
            for (size_t i = 0; i < bursts.size(); ++i) {
                // Both ends of the span count, so a burst exactly at the cycle's end still fires,
                // and the flag stops it firing again when the next span starts there. In a span
                // starting at 0, negative times fire too.
                if (!burstFired_[i] && bursts[i].time <= to &&
                    (bursts[i].time >= from || from == 0.0f)) {
                    burstFired_[i] = true;
                    for (int k = 0; k < bursts[i].count; ++k)
                        EmitOne();
                }
            }
            // Fractions carry over between steps: 10 a second over 1/60 s adds about 0.17, so a
            // particle comes roughly every sixth step.
            rateCarry_ += std::max(0.0f, rateOverTime) * span;
            while (rateCarry_ >= 1.0f) {
                rateCarry_ -= 1.0f;
                EmitOne();
            }
            cycleTime_ = to;
            t -= span;
            if (cycleTime_ >= duration) {
                // A zero duration must end even when looping: its spans are 0, so `t` would never
                // run down. Bursts at time 0 have fired by then.
                if (looping && duration > 0.0f) {
                    cycleTime_ = 0.0f;
                    burstFired_.assign(bursts.size(), false);
                } else {
                    emitting_ = false;
                }
            }
        }
    }

    // Reached also by effects started through Emit alone. Requiring `playing_` keeps an idle
    // effect from running its stop action at every step.
    if (!emitting_ && particles_.empty() && playing_) {
        playing_ = false;
        if (!stopHandled_) {
            stopHandled_ = true;
            if (stopAction == ParticleStopAction::Destroy) {
                world().Destroy(&gameObject());
            } else if (stopAction == ParticleStopAction::Disable) {
                gameObject().SetActive(false);
            }
        }
    }
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).particles, *this);
    // Starts this effect alone. If it was disabled while emitting, Play returns early and the
    // cycle resumes where it paused, as OnDisable resets nothing.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).particles, *this);
}

void ParticleSystem::Update() {
    // With a zero delta Step returns at once, so a pending stop action waits until time moves
    // again.
    Step(world().time().deltaTime);
}

}  // namespace engine
