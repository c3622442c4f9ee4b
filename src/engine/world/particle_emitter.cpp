/*
 * Simulates and draws particles. Each late frame moves the particles there are, then adds new ones
 * by burst and rate. Once emitting ends, the particles left live out their time, and with the last
 * of them the emitter is at rest. Whatever ends that rest must tell the canvas graphic beside it,
 * which otherwise counts as settled.
 */
#include "engine/world/particle_emitter.h"

#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/world/canvas_graphics.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ParticleEmitter::play() {
    for (ParticleEmitter* emitter : getComponentsInChildren<ParticleEmitter>())
        emitter->restart();
}

void ParticleEmitter::stop(Stop how) {
    for (ParticleEmitter* emitter : getComponentsInChildren<ParticleEmitter>()) {
        emitter->emitting = false;
        if (how == Stop::Clear)
            emitter->particles.clear();
    }
}

void ParticleEmitter::emit(int count) {
    // Read before the loop, as the first new particle ends the rest.
    const bool wasAtRest = isAtRest();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i)
        particles.push_back(newParticle());
    if (wasAtRest && !particles.empty())
        noteWaking();
}

void ParticleEmitter::onEnabled() {
    WorldRenderer::onEnabled();
    if (playOnEnable)
        restart();
}

void ParticleEmitter::onDisabled() {
    WorldRenderer::onDisabled();
    emitting = false;
    particles.clear();
}

void ParticleEmitter::onLateFrame() {
    const float frame = unscaledTime ? std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime) : Time::deltaTime();
    const float seconds = frame * simulationSpeed_;
    // Written so that it also refuses a speed that is negative or not a number.
    if (!(seconds > 0))
        return;
    moveParticles(seconds);
    if (emitting)
        runEmission(seconds);
}

void ParticleEmitter::restart() {
    // Asked before `emitting` is set, after which the emitter no longer counts as at rest.
    if (isAtRest())
        noteWaking();
    emitting = true;
    hasBurst = false;
    // A delay of 0.5 starts the clock at -0.5; later rounds wrap to zero or above, so they have no
    // delay.
    roundTime = -delay;
    owed = 0;
}

void ParticleEmitter::noteWaking() {
    if (ParticleGraphic* graphic = getComponent<ParticleGraphic>())
        graphic->noteWaking();
}

void ParticleEmitter::runEmission(float seconds) {
    roundTime += seconds;
    if (roundTime < 0)
        return;
    if (!std::exchange(hasBurst, true))
        emit(burst);

    // At a rate of 50, a frame of 0.03 s owes 1.5: one particle comes now and 0.5 is carried over.
    // The cap bounds the count after a long frame.
    owed = std::fmin(owed + std::fmax(rate_, 0.0f) * seconds, float(maxParticles));
    emit(static_cast<int>(owed));
    owed -= std::floor(owed);

    if (roundTime < duration)
        return;
    emitting = loop;
    // With a duration of 0, a looping emitter keeps its rate but bursts only once.
    if (duration > 0) {
        roundTime = std::fmod(roundTime, duration);
        hasBurst = false;
    }
}

void ParticleEmitter::moveParticles(float seconds) {
    // Exponential, so that two half steps slow a particle as much as one whole step.
    const float keptSpeed = std::exp(-drag * seconds);
    for (Particle& particle : particles) {
        particle.age += seconds;
        particle.velocity = (particle.velocity + gravity * seconds) * keptSpeed;
        particle.position += particle.velocity * seconds;
        particle.rotation += particle.spin * seconds;
    }
    std::erase_if(particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

ParticleEmitter::Particle ParticleEmitter::newParticle() {
    // The root spreads particles evenly over the area: a quarter of them fall within half the
    // radius.
    const float distance = std::sqrt(random.value());
    // The lifetime stays above zero because `draw` divides by it.
    Particle particle{.position = rotated({distance, 0}, pick({0, 360})) * area,
                      .velocity = {pick(speed), 0},
                      .rotation = pick(rotation),
                      .spin = pick(spin),
                      .size = pick(size),
                      .age = 0,
                      .lifetime = std::max(pick(lifetime), 0.001f),
                      .color = startColor_};
    // An angle of 90 with a spread of 60 gives directions from 60 to 120.
    particle.velocity = rotated(particle.velocity, angle + pick({-spread, spread}) / 2);
    if (!colors.empty())
        particle.color = particle.color * colors[random.next(static_cast<int>(colors.size()))];
    // Converted once, at birth, so later moves of the object leave the particle behind.
    if (worldSpace) {
        const Affine toWorld = drawnTransform();
        particle.position = toWorld.apply(particle.position);
        particle.velocity = toWorld.applyToVector(particle.velocity);
        particle.size *= std::sqrt(std::abs(toWorld.determinant()));
    }
    return particle;
}

void ParticleEmitter::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    if (!sprite || particles.empty())
        return;
    // World positions go back through the object's inverse first, since `localToPixels` starts
    // from local ones.
    const Affine toPixels = worldSpace ? localToPixels * drawnTransform().inverse() : localToPixels;
    Paint particlePaint = paint;
    for (const Particle& particle : particles) {
        const float life = particle.age / particle.lifetime;
        particlePaint.tint = paint.tint * (endColor ? lerp(particle.color, *endColor, life) : particle.color);
        particlePaint.tint.a *= alphaOverLife.evaluate(life);
        const float turn = particle.rotation + (alignToMotion ? angleOf(particle.velocity) : 0);
        // Size 1 with a sprite 2 wide gives a scale of 0.5, before the curve.
        const float scale = particle.size * sizeOverLife.evaluate(life) / sprite->size().x;
        list.draw(*sprite, toPixels * Affine::from(particle.position, turn, Vec2(scale)), particlePaint);
    }
}

} // namespace Engine
