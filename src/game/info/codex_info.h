#pragma once

#include "core/text/localization_key.h"
#include "core/values/pair.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A set of heroes that the codex shows together.
struct CodexInfo : ConfigInfo<std::string, CodexInfo> {
    std::string codexId;
    int displayOrder = 0;
    LocalizationKey displayName;
    std::string templatePath;
    std::vector<std::string> characterIds;

    const Key& _key() const { return codexId; }
    static const RecordLayout& layout();
};

/// Step `order` of the reward track `type`.
struct CodexRewardInfo {
    int order = 0;
    std::string type;
    std::string reward;
    std::string objective;
    std::string modifier; ///< Holds, account-wide, while this is the track's highest claimed step.
    LocalizationKey title;
    LocalizationKey description;

    static const RecordLayout& layout();
};

/// The rewards of one hero in one set.
struct CodexCharacterInfo : ConfigInfo<StringPair, CodexCharacterInfo> {
    std::string codexId;
    std::string characterId;
    std::vector<CodexRewardInfo> rewards;

    Key _key() const { return {codexId, characterId}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
