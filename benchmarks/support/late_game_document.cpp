/*
 * Builds the same document on every call, with values derived from loop indices alone. Each
 * section is filled on its own, then moved into the root object at the end.
 */
#include "support/late_game_document.h"

#include <string>

using ZuEngine::Json;

Json lateGameDocument() {
    Json characters = Json::array();
    for (int hero = 0; hero < 300; ++hero)
        characters.push(Json::object({{"itemId", "hero" + std::to_string(hero)},
                                      {"level", 180},
                                      {"star", 7},
                                      {"skills", Json::array({1, 2, 3, 4})}}));
    Json statistics = Json::array();
    for (int type = 0; type < 4; ++type) {
        Json counts = Json::object({{"type", type}});
        // The four types share the same 750 keys, and key 749 holds 1,000,749 in each of them.
        for (int key = 0; key < 750; ++key)
            counts.set("UseFeature-Stage" + std::to_string(key), 1'000'000 + key);
        statistics.push(std::move(counts));
    }
    Json quests = Json::array();
    for (int quest = 0; quest < 200; ++quest)
        quests.push(Json::object({{"questId", "q" + std::to_string(quest)}, {"completedCount", quest}}));
    // The amount is 10 to the power of 400, beyond a double's range of about 1.8e308, so it is
    // parsed from text rather than written as a number.
    Json currencies = Json::object({{"currency-gold", Json::parse("1" + std::string(400, '0'))}, {"currency-gem", 5}});
    return Json::object({{"characters", std::move(characters)},
                         {"statistics", std::move(statistics)},
                         {"questRecords", std::move(quests)},
                         {"stackables", Json::object({{"currencies", std::move(currencies)}})}});
}
