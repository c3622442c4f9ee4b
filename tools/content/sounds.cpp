/*
 * Builds a clip from each sound file as a test and then writes the file's bytes unchanged, in one
 * build step per sound.
 */
#include "content/sounds.h"

#include "content/build.h"
#include "engine/audio/audio_clip.h"

namespace ContentTools {

void compileSounds(Build& build) {
    for (const SourceFile& file : build.sources("sounds", ".wav")) {
        build.step(file.path, Fingerprint().add(file), [&] {
            const std::string bytes = file.read();
            // Not used afterwards: building it before the write lets a sound that cannot be played
            // stop the step.
            const Engine::AudioClip playable(file.displayName, bytes);
            build.write("Sounds/" + file.name() + std::string(Engine::AudioClip::extension), bytes);
        });
    }
}

} // namespace ContentTools
