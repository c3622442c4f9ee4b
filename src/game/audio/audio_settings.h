#pragma once

#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

namespace ZuGameEngine {
inline namespace audio {

/// How one sound event plays. Positions are samples of its clip; fade times are seconds, 0 for none.
struct AudioEventSettings {
    std::string eventName;
    std::string clipPath;
    int clipStart = 0;
    int clipEnd = 0;
    int loopStart = 0;
    int loopEnd = 0;
    float fadeInTime = 0;
    float fadeOutTime = 0;
    bool isLocal = false; ///< Set by the studio: the clip is built in, never in a content bundle.
};
BOOST_DESCRIBE_STRUCT(AudioEventSettings, (),
                      (eventName, clipPath, clipStart, clipEnd, loopStart, loopEnd, fadeInTime, fadeOutTime))

/// A data asset listing events. With a `preloadChannel`, they are all loaded into it as soon as they are registered.
struct AudioEventSettingsAsset {
    std::string preloadChannel;
    std::vector<AudioEventSettings> eventSettingsList;
};
BOOST_DESCRIBE_STRUCT(AudioEventSettingsAsset, (), (preloadChannel, eventSettingsList))

} // namespace audio
} // namespace ZuGameEngine
