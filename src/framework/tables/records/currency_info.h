#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"

namespace ZuGameEngine {

/// One currency that "currency" item strings may name.
struct CurrencyInfo : ConfigInfo<std::string, CurrencyInfo> {
    std::string templateId;
    int rarity = 0;
    std::string iconName;        ///< The small icon of bars, cost buttons and texts.
    std::string displayIconName; ///< The icon of the currency shown as an item.
    bool useBigInt = false;
    int order = 0; ///< Its place in the home screen's bar; a negative value keeps it out.
    PropertyBlock extraData;

    /// Its name and description, in `framework/tables/records/currency_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return templateId; }
    static const RecordLayout& layout();
};

/// A stackable that regenerates over time. No table file is loaded for it.
struct EnergyInfo : ConfigInfo<std::string, EnergyInfo> {
    std::string id;
    int regenTime = 0;
    int maxCap = 0;
    std::string iconName;
    PropertyBlock extraData;

    /// Its name and description, in `framework/tables/records/currency_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return id; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
