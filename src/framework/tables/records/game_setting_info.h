#pragma once

#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// One tunable value of the game, held as text.
struct GameSettingInfo : ConfigInfo<std::string, GameSettingInfo> {
    static constexpr const char* BYTE_FILE_NAME = "GameSettingInfo.bytes";

    std::string key;
    std::optional<std::string> value;

    /// The value; empty for a row that has none.
    std::string text() const { return value.value_or(""); }
    /// Accepts "1,500" and "2e3"; throws a `FormatException` on a text that is no number.
    float parseToFloat() const;
    /// The float cut toward zero, so whole numbers above 2^24 lose precision.
    int parseToInt() const;
    /// True for a whole number other than 0 and for "true" in any letter case.
    bool parseToBool() const;

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// The typed reads expect their row: a missing one is logged and throws a `KeyNotFoundException`.
class GameSettingInfo::Manager final : public ConfigInfoManager<std::string, GameSettingInfo> {
public:
    std::string getAsString(const std::string& key) const { return at(key).text(); }
    float getAsFloat(const std::string& key) const { return at(key).parseToFloat(); }
    int getAsInt(const std::string& key) const { return at(key).parseToInt(); }
    bool getAsBool(const std::string& key) const { return at(key).parseToBool(); }
    /// The lines of a value that are not blank.
    std::vector<std::string> getAsLines(const std::string& key) const;

    /// The longest amount that item displays show in full.
    int amountMaxLength();

private:
    void onLoadComplete() override;

    std::optional<int> _amountMaxLength;
};

} // namespace ZuGameEngine
