/*
 * Mounts a YAML table of uses as a resource, runs the checker over it and compares the problem
 * texts, which start with the file and line of the use.
 */
#include "content_check/table_check.h"

#include "content/tables/table_pass.h"
#include "content/yaml.h"
#include "engine/content/resources.h"
#include "engine/support/engine_test.h"
#include "framework/support/tables.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using TableCheck = Engine::EngineTest;

TEST_F(TableCheck, WhatTheTablesNameMustExistAndBeWellFormed) {
    ZuGameEngine::addTexts({{"Title", "Marchfall"}});
    const ContentNode uses = parseYaml("textKey: [title, Subtitle]\nitem: ['currency(gold']", "shop.yaml");
    Engine::Resources::instance().mount(tableUsesFile, uses.encode());

    // The text 'Title' satisfies 'title', so case does not matter here. The unclosed
    // 'currency(gold' is reported although only a text-key check is passed.
    EXPECT_THAT(checkTableUses({{Engine::ContentCheck::Kind::TextKey, isTextKey}}),
                testing::ElementsAre("shop.yaml:1: there is no text 'Subtitle'",
                                     testing::StartsWith("shop.yaml:2: Invalid Command")));
}

} // namespace
} // namespace ContentTools
