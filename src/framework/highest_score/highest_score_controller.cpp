/*
 * Two observable maps hold the scores, one by score id and one by the pair of score id and
 * subscriber id. Loading fills both from the stored records and only then attaches the listeners
 * that write later changes back to those records. A reported score raises the overall value and,
 * separately, each subscription under that id which it exceeds.
 */
#include "framework/highest_score/highest_score_controller.h"

#include "core/events/registration.h"
#include "core/observable/mutable_map.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/player_data/persisted_records.h"

namespace ZuGameEngine {

namespace {

constexpr const char* collectionKey = "highestScoreRecords";
constexpr const char* scoreIdKey = "scoreId";
// Used at two depths: in the record itself for the overall score, and in each subscriber's own
// object for that subscriber's score.
constexpr const char* scoreKey = "highestScore";
constexpr const char* subscribersKey = "subscribers";

} // namespace

HighestScoreController::HighestScoreController()
    : scores(MutableMap<std::string, double>::create()), subscribedScores(MutableMap<Subscriber, double>::create()) {}

void HighestScoreController::clear() {
    subscribedScores->clear();
    scores->clear();
}

void HighestScoreController::load(const UserData& data) {
    for (const Json& record : data.getRecordCollection(collectionKey)) {
        const std::string scoreId = record.getString(scoreIdKey);
        // A record with a blank id is skipped whole, its subscribers included.
        if (isBlank(scoreId))
            continue;
        // Should two records carry the same id, the later one overwrites the score of the earlier.
        scores->upsert(scoreId, record.getDouble(scoreKey));
        if (const Json* subscribers = record.find(subscribersKey); subscribers && subscribers->isObject()) {
            for (const auto& [subscriberId, subscriber] : subscribers->asObject())
                subscribedScores->upsert({scoreId, subscriberId}, subscriber.getDouble(scoreKey));
        }
    }
    // Attached after the loop, so that filling the maps above does not set off a write for each
    // value just read.
    writeBackChanges(data);
}

void HighestScoreController::writeBackChanges(const UserData& data) {
    // The listeners outlive this call, so they capture `data` by copy; a reference would dangle.
    const auto editSubscribers = [data](const std::string& scoreId, const UserData::Edit& edit) {
        data.editLocalRecordInCollection(collectionKey, scoreIdKey, scoreId, [&](Json& record) {
            // The edits set and erase by key, so a field that is not yet an object becomes an
            // empty one first.
            if (!record[subscribersKey].isObject())
                record[subscribersKey] = Json::object();
            edit(record[subscribersKey]);
        });
    };
    // The trailing pack swallows further arguments, so that one lambda can serve both as the first
    // and as the third listener.
    const auto storeSubscriber = [=](const Subscriber& subscriber, double score, const auto&...) {
        editSubscribers(subscriber.first, [&](Json& all) {
            all.set(subscriber.second, Json::object({{scoreKey, score}}));
        });
    };
    // Only the subscriber's entry goes; the record and its overall score stay.
    const auto removeSubscriber = [=](const Subscriber& subscriber, double) {
        editSubscribers(subscriber.first, [&](Json& all) { all.erase(subscriber.second); });
    };
    const auto storeScore = [data](const std::string& scoreId, double score, const auto&...) {
        data.editLocalRecordInCollection(collectionKey, scoreIdKey, scoreId,
                                         [&](Json& record) { record.set(scoreKey, score); });
    };
    writeBack(subscribedScores->subscribe(storeSubscriber, removeSubscriber, storeSubscriber));
    // With no listener for removal, a score taken out of the map keeps its stored record.
    writeBack(scores->subscribe(storeScore, {}, storeScore));
}

void HighestScoreController::updateHighestScore(const std::string& scoreId, double score) {
    // An unknown id reads as 0, so a first score of 0 or less stores nothing.
    if (score > getHighestScore(scoreId))
        scores->upsert(scoreId, score);
    // Checked apart from the overall score, as a subscriber may stand lower: with 80 overall and a
    // subscriber reset to 0, a score of 50 leaves the 80 and raises the subscriber to 50. For a
    // missing subscription the fallback is the score itself, so the comparison fails and nothing
    // is updated.
    for (const Subscriber& subscriber : subscribedScores->keyList()) {
        // A listener may have unsubscribed it meanwhile.
        if (subscriber.first == scoreId && score > subscribedScores->valueOr(subscriber, score))
            subscribedScores->update(subscriber, score);
    }
}

double HighestScoreController::getHighestScore(const std::string& scoreId) const {
    return scores->valueOr(scoreId);
}

Registration HighestScoreController::monitorHighestScore(const std::string& scoreId, std::function<void()> action) {
    return scores->monitor(scoreId, std::move(action));
}

bool HighestScoreController::trySubscribeHighestScore(const std::string& scoreId, const std::string& subscriberId) {
    const bool isNew = !subscribedScores->containsKey({scoreId, subscriberId});
    // Starts at 0 rather than at the current highest, so only later reports count. An existing
    // subscription keeps its score.
    if (isNew)
        subscribedScores->add({scoreId, subscriberId}, 0);
    return isNew;
}

bool HighestScoreController::tryUnsubscribeHighestScore(const std::string& scoreId, const std::string& subscriberId) {
    // Asked before the removal, since afterwards the answer would be lost.
    const bool isSubscribed = subscribedScores->containsKey({scoreId, subscriberId});
    subscribedScores->removeIfPresent({scoreId, subscriberId});
    return isSubscribed;
}

bool HighestScoreController::tryResetSubscribedHighestScore(const std::string& scoreId,
                                                            const std::string& subscriberId) {
    const bool isSubscribed = subscribedScores->containsKey({scoreId, subscriberId});
    if (isSubscribed)
        subscribedScores->update({scoreId, subscriberId}, 0);
    return isSubscribed;
}

double HighestScoreController::getSubscribedHighestScore(const std::string& scoreId,
                                                         const std::string& subscriberId) const {
    // Gives 0 both for a missing subscription and for one that has had no higher score yet.
    return subscribedScores->valueOr({scoreId, subscriberId});
}

Registration HighestScoreController::monitorSubscriber(const std::string& scoreId, const std::string& subscriberId,
                                                       std::function<void()> action) {
    return subscribedScores->monitor(Subscriber(scoreId, subscriberId), std::move(action));
}

ZU_SINGLETON_ACCESSORS(HighestScoreController)

} // namespace ZuGameEngine
