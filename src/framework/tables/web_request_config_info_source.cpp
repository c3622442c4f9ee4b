/*
 * Fetches a table from the server by posting its data prefix, then fills a list of records from
 * the JSON reply through the layout.
 */
#include "framework/tables/web_request_config_info_source.h"

#include "core/futures/future.h"
#include "core/json/json.h"
#include "framework/backend/server_request_client.h"
#include "framework/tables/record_layout.h"

namespace ZuGameEngine {

Future<RecordListPtr> WebRequestConfigInfoSource::getConfigInfo(const RecordLayout& layout,
                                                                const GetConfigInfoParam& param) {
    const std::optional<Json> body = Json::object({{"type", param.dataPrefix}});
    // The callback holds `layout` by reference, so the layout must live until the reply has been
    // handled.
    return PublicServerRequestClient::instance()
        .makeRequest(HTTPRequest::POST, endpoint, body, ErrorResolution::Retry)
        .tryMap([&layout](const std::string& reply) {
            RecordListPtr records = layout.makeList();
            // An empty reply counts as JSON null, and both give an empty list.
            const Json table = reply.empty() ? Json() : Json::parse(reply);
            if (table.isNull())
                return records;
            // The object's keys are ignored; just its values become records.
            for (const auto& [key, record] : table.asObject())
                layout.readJson(record, records->append());
            return records;
        });
}

} // namespace ZuGameEngine
