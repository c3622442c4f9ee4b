#pragma once

#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <string>
#include <vector>

namespace ZuGameEngine {

enum class DeploymentStageType : std::uint8_t { Development, TestStage, Production };
BOOST_DESCRIBE_ENUM(DeploymentStageType, Development, TestStage, Production)

/// Which back end and which content servers a build talks to.
struct ZuDeploymentStageSettings {
    std::string stageName;
    std::string displayName;
    DeploymentStageType type = DeploymentStageType::Development;
    std::string apiEndpointRoot;
    std::vector<std::string> webStorageEndpointRoots;
    std::string engineServiceEnvironmentId;
    /// What the back end takes in the "Authorization" header of the calls made before login.
    std::string publicClientToken;
    /// Mixed into the time of each call made with the player's session; the back end knows the same value.
    std::uint32_t authorizationTimeMask = 0;
};
BOOST_DESCRIBE_STRUCT(ZuDeploymentStageSettings, (),
                      (stageName, displayName, type, apiEndpointRoot, webStorageEndpointRoots,
                       engineServiceEnvironmentId, publicClientToken, authorizationTimeMask))

namespace DeploymentStage {
/// Once, at start-up. Also sets the roots below.
void setDeploymentStage(const ZuDeploymentStageSettings& settings);
const ZuDeploymentStageSettings& settings();
const std::string& stageName();
DeploymentStageType type();
} // namespace DeploymentStage

namespace APIEndpoint {
const std::string& root();
void setRoot(std::string root);
/// The address of one operation of the back end.
std::string of(std::string_view serviceId, std::string_view operation);
} // namespace APIEndpoint

/// The content servers. Every list is in the order in which they are to be tried.
namespace WebStorageEndpoint {
using Urls = std::vector<std::string>;

const Urls& roots();
/// Puts a root in front of the others, unless it is known already.
void setCdnUrl(const std::string& url);

/// Each of these four stays as it was when first asked for while there was a root.
const Urls& bytesRoots();
const Urls& webImageRoots();
const Urls& bgmRoots();
const Urls& sfxRoots();

Urls getAssetManifestUrls(std::string_view platform, int buildNo);
Urls getAssetManifestRoots(std::string_view platform);
Urls getAssetBundleRoots(std::string_view platform);
} // namespace WebStorageEndpoint

} // namespace ZuGameEngine
