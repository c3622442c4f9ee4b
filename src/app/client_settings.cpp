/*
 * Builds the client's settings from the packaged resource, lays an optional JSON file over them
 * and refuses combinations that the build cannot serve. The JSON is first turned into content
 * nodes, the form in which Engine::readValue takes it over the packaged values.
 */
#include "app/client_settings.h"

#include "core/enum_flags.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/throw_error.h"
#include "engine/content/resources.h"

namespace Kelvo::Marchfall {

namespace {

using Engine::ContentNode;

ContentNode toContent(const Json& json, const Engine::SourceLocation& source) {
    if (json.isObject()) {
        ContentNode map = ContentNode::map(source);
        for (const auto& [key, value] : json.asObject())
            map.set(key, toContent(value, source));
        return map;
    }
    if (json.isArray()) {
        ContentNode list = ContentNode::list(source);
        for (const Json& item : json.asArray())
            list.add(toContent(item, source));
        return list;
    }
    // Booleans go through dump, which writes them as true or false; other scalars give their text.
    return ContentNode::scalar(json.isBool() ? json.dump() : json.asText(), source);
}

void checkSupported(const ClientSettings& settings) {
    // Tables may also come from the content servers; without a back end to name newer ones, the packaged ones stay.
    if (!hasFlag(settings.byteDataLocation, ByteConfigDataLocation::LocalOnly))
        throwError<NotSupportedException>("The settings ask for a server, and this build talks to none");
    // A plain bit test, so a location that joins Server with another one counts as well.
    const bool usesBackEnd =
        (static_cast<int>(settings.userDataLocation) & static_cast<int>(UserDataLocation::Server)) ||
        settings.has(BootstrapOption::CheckGameStatus);
    if (usesBackEnd && settings.deploymentStage.apiEndpointRoot.empty())
        throwError<NotSupportedException>("The settings ask for the back end, and name none");
}

} // namespace

ClientSettings ClientSettings::load(const std::string& overrideFile) {
    // Dereferenced into a copy, so the override does not change the loaded resource.
    ClientSettings settings = *Engine::Resources::instance().load<ClientSettings>("Settings/Client");
    if (!overrideFile.empty())
        Engine::readValue(
            settings, toContent(Json::parse(Files::readText(overrideFile)), Engine::SourceLocation::in(overrideFile)));
    // Checked after the override, which may bring in an unsupported request or take one away.
    checkSupported(settings);
    return settings;
}

} // namespace Kelvo::Marchfall
