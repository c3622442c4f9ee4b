#pragma once

#include <set>
#include <string>

namespace ZuGameEngine {

/// A table whose rows name pictures that start-up fetches before the screens are shown.
class ITexturePrefetchInfoManager {
public:
    virtual void addPrefetchTextures(std::set<std::string>& textures) const = 0;

protected:
    ~ITexturePrefetchInfoManager() = default;
};

} // namespace ZuGameEngine
