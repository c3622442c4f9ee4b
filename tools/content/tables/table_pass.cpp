/*
 * Compiles the YAML sources of texts and tables into packed table files, and writes the rows as
 * JSON, the list of prefetched pictures and the recorded uses beside them. compileTables runs two
 * steps, each with a fingerprint of its own sources, which meet only in the output folder, where
 * writeManifest then hashes the table files. In the step for tables, rows are read, written,
 * installed and only then checked, because the checks look them up through the installed tables.
 */
#include "content/tables/table_pass.h"

#include "content/tables/table_checks.h"
#include "content/tables/table_set.h"
#include "framework/tables/game_data_version.h"
#include "framework/tables/records/localization_info.h"
#include "framework/tables/texture_prefetch.h"
#include "game/info/client_tables.h"

#include <fmt/core.h>

namespace ContentTools {
namespace {

using namespace ZuGameEngine;
using ByteConfigDataHelper::CONFIG_DATA_DIRECTORY;
using ByteConfigDataHelper::SYSTEM_CONFIG_DATA_DIRECTORY;

/// Nothing when a file is malformed, which has been reported then.
std::optional<std::vector<ContentNode>> readDocuments(Build& build, const std::vector<SourceFile>& files) {
    std::vector<std::optional<ContentNode>> read(files.size());
    // Each task writes only its own slot, so no lock is needed. The files are all read before the
    // first gap is looked for, so one run reports each malformed file. The slots keep the order of
    // `files`, which compileTexts relies on to pair a document with its path.
    build.parallelFor(files.size(), [&](std::size_t index) { read[index] = files[index].readYaml(); });

    std::vector<ContentNode> documents;
    for (std::optional<ContentNode>& document : read) {
        if (!document) {
            return std::nullopt;
        }
        documents.push_back(std::move(*document));
    }
    return documents;
}

void writeTable(Build& build, const std::string& folder, const TableEntry& table, const RecordList& records) {
    build.write(Paths::join(folder, table.byteFileName),
                asText(PackedBinarySerializer().serialize(*table.layout, records)));
}

/// A text's key is unique among the game's texts and the system's together, in any letter case.
void compileTexts(Build& build, const std::vector<SourceFile>& files) {
    const auto documents = readDocuments(build, files);
    if (!documents) {
        return;
    }
    TypedRecordList<LocalizationInfo> gameTexts;
    TypedRecordList<SystemLocalizationInfo> systemTexts;
    // Points into `documents`, which is not changed any more and outlives the map.
    std::unordered_map<std::string, const ContentNode*> seen;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const bool isSystem = files[index].path.starts_with("text/system/");
        for (const ContentNode& entry : (*documents)[index].entries()) {
            build.attempt([&] {
                // The first entry stays in the map, so a third copy also names the place of the
                // first. A game text `Ok` and a system text `OK` both become `ok` and clash.
                if (const auto [first, isNew] = seen.try_emplace(toLower(entry.key()), &entry); !isNew) {
                    entry.fail(fmt::format("the text '{}' is written already, at {}", entry.key(),
                                           first->second->location().toString()));
                }
                const LocalizationInfoBase text{entry.key(), {{"value_en", entry.asString()}}};
                isSystem ? systemTexts.records.push_back({text}) : gameTexts.records.push_back({text});
            });
        }
    }
    writeTable(build, CONFIG_DATA_DIRECTORY, TableEntry::of(LocalizationInfo::layout()), gameTexts);
    writeTable(build, SYSTEM_CONFIG_DATA_DIRECTORY, TableEntry::of(SystemLocalizationInfo::layout()), systemTexts);
}

void compileRows(Build& build, const std::vector<SourceFile>& files, std::vector<TableEntry> entries) {
    const auto documents = readDocuments(build, files);
    if (!documents) {
        return;
    }
    // The step for texts writes this table, and writing it here too would replace that file.
    // `entries` is a copy, so the manifest still gets the caller's full list.
    std::erase_if(entries, [](const TableEntry& entry) { return entry.layout == &LocalizationInfo::layout(); });

    TableSet tables(build, entries);
    for (const ContentNode& document : *documents) {
        tables.read(document);
    }
    // The checks would only repeat, in other words, what is wrong with a row that could not be read.
    if (tables.hasErrors()) {
        return;
    }
    for (const TableEntry& entry : entries) {
        writeTable(build, CONFIG_DATA_DIRECTORY, entry, tables.records(*entry.layout));
        build.write(fmt::format("{}/{}.json", tableRowsFolder, entry.dataPrefix),
                    tables.rowsAsJson(*entry.layout).dump());
    }
    tables.install();
    // A set, so that a picture named by several tables is listed once and the order does not
    // depend on the tables.
    std::set<std::string> pictures;
    for (const TableEntry& entry : entries) {
        // The cast gives null for a table without prefetched pictures, which is then passed over.
        if (const auto* prefetched = dynamic_cast<const ITexturePrefetchInfoManager*>(&entry.layout->table())) {
            prefetched->addPrefetchTextures(pictures);
        }
    }
    ZuEngine::Json paths = ZuEngine::Json::array();
    for (const std::string& path : pictures) {
        paths.push(path);
    }
    build.write(webImagesFile, paths.dump());
    checkTables(tables);
    // Comes after checkTables, because the checks add uses of their own, such as the items named
    // in settings.
    build.write(tableUsesFile, tables.uses());
}

void writeManifest(Build& build, const std::vector<TableEntry>& entries) {
    // build.write takes paths below the output folder, while Files needs that folder in front.
    const std::string folder = Paths::join(build.outputFolder(), CONFIG_DATA_DIRECTORY);
    std::vector<LocalConfigDataItem> items;
    for (const TableEntry& entry : entries) {
        const std::string file = Paths::join(folder, entry.byteFileName);
        // One absent table means that no manifest is written in this run, rather than one that
        // lists only some of the tables.
        if (!Files::exists(file)) {
            return; // its sources were refused
        }
        items.push_back({.dataPrefix = entry.dataPrefix,
                         .byteFileName = entry.byteFileName,
                         .hash = Hash128::of(Files::readBytes(file))});
    }
    build.write(Paths::join(CONFIG_DATA_DIRECTORY, ByteConfigDataHelper::CONFIG_DATA_MANIFEST_NAME),
                LocalConfigDataItem::formatManifest(items));
}

} // namespace

void compileTables(Build& build) {
    const std::vector<TableEntry> entries = Kelvo::Marchfall::clientTables().gameTables;
    const std::vector<SourceFile> textFiles = build.sources("text", ".yaml");
    const std::vector<SourceFile> tableFiles = build.sources("tables", ".yaml");

    build.step("texts", Fingerprint().add(textFiles), [&] { compileTexts(build, textFiles); });
    build.step("tables", Fingerprint().add(tableFiles), [&] { compileRows(build, tableFiles, entries); });
    // Stands outside the steps and after them, because it reads the files that both of them write.
    writeManifest(build, entries);
}

} // namespace ContentTools
