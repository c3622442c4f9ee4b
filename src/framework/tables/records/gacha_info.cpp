/*
 * Collects the gacha pages' banners for prefetching, hidden pages included; the set drops repeated
 * names.
 */
#include "framework/tables/records/gacha_info.h"

#include "core/text/strings.h"

namespace ZuGameEngine {

void GachaInfo::Manager::addPrefetchTextures(std::set<std::string>& textures) const {
    for (const GachaInfo& page : values()) {
        if (!isBlank(page.banner)) {
            textures.insert(page.banner);
        }
    }
}

} // namespace ZuGameEngine
