#pragma once

#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A table by formation key whose `get` and `at` fall back to the row "default".
template <class TValue>
class FormationInfoManager : public ConfigInfoManager<std::string, TValue> {
    using Base = ConfigInfoManager<std::string, TValue>;

public:
    static constexpr const char* defaultKey = "default";

    const TValue* get(const std::string& key = defaultKey) const { return Base::get(orDefault(key)); }
    const TValue& at(const std::string& key = defaultKey) const { return Base::at(orDefault(key)); }

private:
    std::string orDefault(const std::string& key) const { return this->containsKey(key) ? key : defaultKey; }
};

/// What unlocks slot number `capacity`, counted from 1.
struct FormationCapacityUnlockConditionInfo {
    int capacity = 0;
    std::string condition;
    int displayStage = 0;

    static const RecordLayout& layout();
};

/// The slots of a formation.
struct FormationCapacityUnlockInfo : ConfigInfo<std::string, FormationCapacityUnlockInfo> {
    std::string key;
    std::vector<FormationCapacityUnlockConditionInfo> infos;

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

class FormationCapacityUnlockInfo::Manager final : public FormationInfoManager<FormationCapacityUnlockInfo> {
public:
    /// The highest slot number of the key's own row; 0 without one.
    int getMaxCapacity(const std::string& key) const;

private:
    void onLoadComplete() override;

    std::unordered_map<std::string, int> maxCapacityDictionary;
};

/// The places and heroes that a formation has once its unlocked capacity reaches `capacity`.
struct FormationSizeUnlockInfo {
    int capacity = 0;
    int count = 0;
    int heroCount = 0;

    static const RecordLayout& layout();
};

/// The grid of a formation or world.
struct FormationSizeInfo : ConfigInfo<std::string, FormationSizeInfo> {
    std::string key;
    int row = 0;
    int column = 0;
    int heroCount = 0;
    std::vector<FormationSizeUnlockInfo> unlockInfo; ///< By ascending capacity.

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

class FormationSizeInfo::Manager final : public FormationInfoManager<FormationSizeInfo> {};

} // namespace Kelvo::Marchfall::Info
