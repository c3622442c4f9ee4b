#pragma once

#include "framework/namespaces.h"

#include <string>

/// The version of the running game, as saves and requests carry it.
namespace ZuGameEngine::ClientVersionController {

/// The application's own, until another is set.
const std::string& version();
void setVersion(std::string version);

/// The build numbers of the tables and of the content bundles that the back end serves; 0 until known.
int localGameDataBuildNo();
int assetBundleBuildNo();
void setBuildNo(int localGameDataBuildNo, int assetBundleBuildNo);
/// Whether either number differs from the one kept.
bool isWebAssetsUpdated(int localGameDataBuildNo, int assetBundleBuildNo);
/// The version with the build numbers that are known: "2.0.1 (d15a7)", "2.0.1 (d15)", or "2.0.1".
std::string getFullVersion();

} // namespace ZuGameEngine::ClientVersionController
