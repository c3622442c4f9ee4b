#pragma once

#include "core/random.h"
#include "engine/math/curve.h"
#include "engine/render/sprite.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// Throws out sprites that fly, turn, shrink and fade: sparks, smoke, confetti. It plays whenever it is enabled, unless
/// `playOnEnable` is off. Fields given as two numbers are ranges, from which each particle draws its own value.
/// Lengths are in the object's units. Beside a `ParticleGraphic`, it shows in a canvas instead of the world.
class ParticleEmitter final : public WorldRenderer {
public:
    enum class Stop { KeepParticles, Clear };

    /// Starts emitting from the beginning. Like `stop`, it includes the emitters below this one.
    void play();
    void stop(Stop how = Stop::KeepParticles);
    /// Adds particles now, whether or not it is playing.
    void emit(int count);

    bool isEmitting() const { return emitting; }
    /// Neither emitting nor showing a particle: it draws nothing until it is played or made to emit.
    bool isAtRest() const { return !emitting && particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    /// Seconds from `play` until the last particle of one round is gone.
    float totalDuration() const { return delay + duration + std::max(lifetime.x, lifetime.y); }
    /// Seconds of one round of emitting, without its delay and its particles' lifetime.
    float roundDuration() const { return duration; }

    float simulationSpeed() const { return simulationSpeed_; }
    void setSimulationSpeed(float value) { simulationSpeed_ = value; }
    /// Particles a second.
    float rate() const { return rate_; }
    void setRate(float value) { rate_ = value; }
    /// The colour that new particles get.
    const Color& startColor() const { return startColor_; }
    void setStartColor(const Color& value) { startColor_ = value; }
    void setUnscaledTime(bool value) { unscaledTime = value; }

    void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) override;

private:
    struct Particle {
        Vec2 position, velocity;
        float rotation, spin, size, age, lifetime;
        Color color;
    };

    void onCreated() override { random.seed(instanceId()); }
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

    void restart();
    /// Tells a canvas graphic that shows it, if any, that it has come out of rest.
    void noteWaking();
    void runEmission(float seconds);
    void moveParticles(float seconds);
    Particle newParticle();
    float pick(Vec2 range) { return random.range(range.x, range.y); }

    SpritePtr sprite;
    bool playOnEnable = true;
    bool loop = false;
    float delay = 0;
    float duration = 0; ///< of a round of emitting
    int burst = 0;      ///< particles at the start of each round
    float rate_ = 0;
    int maxParticles = 256;
    Vec2 area{};        ///< half the width and height of the oval they start in
    float angle = 90;   ///< the direction they leave in
    float spread = 360; ///< the whole angle around it
    Vec2 lifetime{0.6f};
    Vec2 speed{};
    Vec2 size{1}; ///< the sprite's width
    Vec2 rotation{};
    Vec2 spin{};
    bool alignToMotion = false; ///< points the sprite's right side where it flies
    Vec2 gravity{};
    float drag = 0; ///< the share of speed lost, per second
    Color startColor_;
    std::vector<Color> colors; ///< one of them multiplies each particle's colour
    std::optional<Color> endColor;
    Curve sizeOverLife = Curve::constant(1);
    Curve alphaOverLife = Curve::between(1, 0, Ease::In);
    bool worldSpace = false; ///< particles stay behind when the object moves
    bool unscaledTime = false;
    float simulationSpeed_ = 1;

    Random random{0};
    std::vector<Particle> particles;
    bool emitting = false;
    bool hasBurst = false;
    float roundTime = 0;
    float owed = 0; // the fraction of a particle that the rate has built up

    ENGINE_FIELDS(WorldRenderer, sprite, playOnEnable, loop, delay, duration, burst, rate_, maxParticles, area, angle,
                  spread, lifetime, speed, size, rotation, spin, alignToMotion, gravity, drag, startColor_, colors,
                  endColor, sizeOverLife, alphaOverLife, worldSpace, unscaledTime, simulationSpeed_)
    ENGINE_ACTIONS(WorldRenderer, play, emit)
};

} // namespace Engine
