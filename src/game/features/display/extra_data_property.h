#pragma once

#include "game/info/namespaces.h"

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::ExtraDataProperty {

// Reads a record's extra data without logging. A blank value counts as absent.

std::optional<std::string> tryGetString(const PropertyBlock& extraData, const std::string& key);
std::optional<int> tryGetInt(const PropertyBlock& extraData, const std::string& key);
std::optional<float> tryGetFloat(const PropertyBlock& extraData, const std::string& key);
/// "true", or a whole number other than 0.
bool getBool(const PropertyBlock& extraData, const std::string& key);

std::optional<std::string> tryGetAdvertisementId(const PropertyBlock& extraData);
std::optional<std::string> tryGetProductId(const PropertyBlock& extraData);
/// Both only when above 0.
std::optional<int> tryGetDuration(const PropertyBlock& extraData);
std::optional<int> tryGetCooldown(const PropertyBlock& extraData);
bool isHidden(const PropertyBlock& extraData);

} // namespace Kelvo::Marchfall::ExtraDataProperty
