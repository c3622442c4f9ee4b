#pragma once

#include "core/futures/fwd.h"
#include "framework/errors/error_resolution.h"
#include "framework/feature/periodic_feature_controller.h"
#include "framework/services/service.h"

#include <optional>

namespace ZuGameEngine {

enum class ExecutableType : std::uint8_t { Client, Server };
BOOST_DESCRIBE_ENUM(ExecutableType, Client, Server)

/// What the version check tells the back end about this build.
struct CheckGameStatusParam {
    std::string platform;
    std::string version;
    ExecutableType executableType = ExecutableType::Client;
    std::vector<std::string> architectures;
    std::string executableHash; ///< Only with at least one architecture.
    std::string executableVersion;
};
BOOST_DESCRIBE_STRUCT(CheckGameStatusParam, (),
                      (platform, version, executableType, architectures, executableHash, executableVersion))

enum class GameDataType : std::uint8_t { local, cms };
BOOST_DESCRIBE_ENUM(GameDataType, local, cms)

/// The version of one table that the back end holds.
struct GameDataRecord {
    std::string type;
    std::string bytes;
    std::int64_t updatedAt = 0;
    GameDataType gameDataType = GameDataType::local;
};
BOOST_DESCRIBE_STRUCT(GameDataRecord, (), (type, bytes, updatedAt, gameDataType))

/// The back end's answer about the game: where its content is and which builds are current.
struct GameStatusData {
    std::string cdnUrl;
    std::string clientUpdateUrl;
    std::string targetArchitecture;
    int minHotPatchBuildNo = 0;
    int targetHotPatchBuildNo = 0;
    std::string hotPatchVersion;
    std::vector<GameDataRecord> gameDataRecords;
    int localGameDataBuildNo = 0;
    int assetBundleBuildNo = 0;
};
BOOST_DESCRIBE_STRUCT(GameStatusData, (),
                      (cdnUrl, clientUpdateUrl, targetArchitecture, minHotPatchBuildNo, targetHotPatchBuildNo,
                       hotPatchVersion, gameDataRecords, localGameDataBuildNo, assetBundleBuildNo))

/// The back end's answers about the game as a whole. Its feature records are those of `IFeatureRecordService`.
struct ISystemService : IFeatureRecordService {
    static std::unique_ptr<ISystemService> createDefault();

    /// Before login. `option` is what the player may answer a failure with.
    virtual Future<GameStatusData> checkGameStatus(const CheckGameStatusParam& param,
                                                   ErrorResolution option = ErrorResolution::Retry) = 0;
    /// Succeeds when the back end answers, with the player's session.
    virtual Future<> checkConnectivity() = 0;
};

/// Asks the back end over HTTP: the game status with the public client, the rest in the player's session, queued.
class SystemService final : public ISystemService {
public:
    struct Endpoints {
        /// Where the table loader asks for table versions.
        static std::string getInfo();
    };

    Future<GameStatusData> checkGameStatus(const CheckGameStatusParam& param, ErrorResolution option) override;
    Future<> checkConnectivity() override;
    Future<PeriodicFeatureSystemRecord> getSystemFeatureRecord(const std::string& featureId) override;
    Future<std::vector<PeriodicFeatureSystemRecord>> getSystemFeatureRecords() override;
};

} // namespace ZuGameEngine
