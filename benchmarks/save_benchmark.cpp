#include "core/destroy_singletons.h"
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "core/support/temporary_folder.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/save_files.h"
#include "support/late_game_document.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/json.hpp>
#include <cstdio>

namespace {

using namespace ZuGameEngine;

/// What an auto-save costs the frame that takes it: the headers and the text. The worker then only writes bytes.
void snapshotLateGameSave(benchmark::State& state) {
    LocalUserData document(lateGameDocument());
    std::size_t length = 0;
    for (auto _ : state) {
        document.refreshHeaders();
        length = document.serializeToJson().size();
    }
    state.counters["bytes"] = static_cast<double>(length);
    destroySingletons();
}
BENCHMARK(snapshotLateGameSave)->Unit(benchmark::kMicrosecond);

/// The worker's part of a save, backup and sync included, and the load at the next start.
void writeAndLoadLateGameSave(benchmark::State& state) {
    const TemporaryFolder folder;
    const std::string path = folder / "sac.ii";
    const std::string text = lateGameDocument().dump();
    SaveFiles::write({path}, text);
    for (auto _ : state) {
        SaveFiles::write({path}, text);
        benchmark::DoNotOptimize(SaveFiles::load({path}));
    }
    destroySingletons();
}
BENCHMARK(writeAndLoadLateGameSave)->Unit(benchmark::kMillisecond);

/// The document's text alone, and the same document read back.
void dumpLateGameDocument(benchmark::State& state) {
    const Json document = lateGameDocument();
    std::size_t length = 0;
    for (auto _ : state) {
        length = document.dump().size();
    }
    state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(dumpLateGameDocument)->Unit(benchmark::kMicrosecond);

void parseLateGameDocument(benchmark::State& state) {
    const std::string text = lateGameDocument().dump();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::parse(text));
    }
}
BENCHMARK(parseLateGameDocument)->Unit(benchmark::kMicrosecond);

/// The anchors: the same document in Boost.JSON's own value. Its one integer too long for 64 bits becomes a double.
boost::json::value boostValue(const Json& value) {
    switch (value.kind()) {
    case Json::Kind::Null: return nullptr;
    case Json::Kind::Boolean: return value.asBool();
    case Json::Kind::Integer: {
        const BigInt integer = value.asBigInt();
        const auto small = integer.tryToInt64();
        return small ? boost::json::value(*small) : boost::json::value(integer.toDouble());
    }
    case Json::Kind::Real: return value.asDouble();
    case Json::Kind::String: return boost::json::string_view(value.asString());
    case Json::Kind::Array: {
        boost::json::array elements;
        for (const Json& element : value.asArray()) {
            elements.push_back(boostValue(element));
        }
        return elements;
    }
    case Json::Kind::Object: {
        boost::json::object members;
        for (const auto& [key, member] : value.asObject()) {
            members.emplace(key, boostValue(member));
        }
        return members;
    }
    }
    return nullptr;
}

/// A copy without the integers too long for 64 bits, which the anchor can only write as doubles.
Json withoutLongIntegers(const Json& value) {
    const auto isLong = [](const Json& member) { return member.isInteger() && !member.asBigInt().tryToInt64(); };
    if (value.isArray()) {
        Json elements = Json::array();
        for (const Json& element : value.asArray()) {
            if (!isLong(element)) {
                elements.push(withoutLongIntegers(element));
            }
        }
        return elements;
    }
    if (value.isObject()) {
        Json members = Json::object();
        for (const auto& [key, member] : value.asObject()) {
            if (!isLong(member)) {
                members.set(key, withoutLongIntegers(member));
            }
        }
        return members;
    }
    return value;
}

/// Whether ours and the anchor write the same text for the document, but for its integers past 64 bits; printed
/// where they part otherwise, as the two would then not be timed on the same work.
bool writeTheSameText(const Json& document) {
    const Json comparable = withoutLongIntegers(document);
    const std::string ours = comparable.dump();
    const std::string anchor = boost::json::serialize(boostValue(comparable));
    if (ours == anchor) {
        return true;
    }
    const auto apart = static_cast<std::size_t>(
        std::mismatch(ours.begin(), ours.end(), anchor.begin(), anchor.end()).first - ours.begin());
    const std::size_t from = apart - std::min<std::size_t>(apart, 40);
    std::fprintf(stderr,
                 "The texts part at byte %zu of %zu (ours) and %zu (the anchor's):\n  ours:   ...%s\n  anchor: ...%s\n",
                 apart, ours.size(), anchor.size(), ours.substr(from, 80).c_str(), anchor.substr(from, 80).c_str());
    return false;
}

void boostSerializeLateGameDocument(benchmark::State& state) {
    static const bool sameText = writeTheSameText(lateGameDocument());
    state.counters["sameText"] = sameText ? 1 : 0;
    const boost::json::value document = boostValue(lateGameDocument());
    std::size_t length = 0;
    for (auto _ : state) {
        length = boost::json::serialize(document).size();
    }
    state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(boostSerializeLateGameDocument)->Unit(benchmark::kMicrosecond);

void boostParseLateGameDocument(benchmark::State& state) {
    const std::string text = lateGameDocument().dump();
    for (auto _ : state) {
        benchmark::DoNotOptimize(boost::json::parse(text));
    }
}
BENCHMARK(boostParseLateGameDocument)->Unit(benchmark::kMicrosecond);

} // namespace
