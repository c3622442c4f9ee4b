#pragma once

#include "framework/player_data/record_key.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ZuEngine {
class Lifetime;
class Registration;
class RegistrationGroup;
template <class K, class V>
class KeyedSet;
}

namespace ZuGameEngine {

template <class V>
struct RecordCollection;
class UserData;

/// The base of the singletons that each own a part of the player's data. It keeps the order that protects the save:
/// nothing is written back while a controller fills or empties itself.
///
///     void TraitController::load(const UserData& data) {
///         persist(data, traits, {"trait", keyMember("traitId"), decodeTrait, encodeTrait});
///     }
class FeatureController {
public:
    /// Forgets the previous player's data, and loads this one's.
    void initialize(const UserData& data);
    /// Runs `action` as a soft restart begins, before any controller lets go of the player's data or empties itself:
    /// for what follows the controllers' collections and would otherwise hear them empty one record at a time.
    static Registration onBeforeEmptying(std::function<void()> action);

protected:
    FeatureController();
    virtual ~FeatureController();

    virtual void load(const UserData& data) = 0;
    /// Forgets whatever `persist` does not look after. Runs before every `load` and on a soft restart, when the
    /// write-back, `regs` and `lifetime` have ended and the persisted sets are still full.
    virtual void clear() {}
    /// False keeps the values on show during a soft restart: they are then cleared only before the next `load`.
    virtual bool clearsOnRestart() const { return true; }

    /// Adds the stored records to the set, writes its later changes back, and empties it when the time comes.
    template <class K, class V>
    void persist(const UserData& data, const std::shared_ptr<KeyedSet<K, V>>& set,
                 const std::type_identity_t<RecordCollection<V>>& stored);

    // The three steps of `persist`, for controllers that do something between them.

    template <class Collection>
    void emptyOnClear(const std::shared_ptr<Collection>& collection) {
        emptiers.push_back([collection] { collection->clear(); });
    }
    /// A record that `take` answers false for, or fails to look up, is logged and skipped, and stays in the save.
    static void loadRecords(const UserData& data, const std::string& key, const RecordKeyFn& recordKeyFn,
                            const std::function<bool(const Json& record)>& take);
    template <class K, class V>
    void writeBackRecords(const UserData& data, const std::shared_ptr<KeyedSet<K, V>>& set,
                          const std::type_identity_t<RecordCollection<V>>& stored);

    /// Keeps a listener that writes into the save. These are the first to end.
    void writeBack(Registration listener);
    /// Writes one member of a singleton record whenever `source`, any observable collection, has changed.
    template <class Source>
    void writeBackMember(const UserData& data, std::string key, std::string member, const Source& source,
                         std::function<Json()> encode);

    /// For the other listeners and callbacks that belong to the loaded data. Both end right after the write-back.
    const RegistrationGroup& regs() const;
    const Lifetime& lifetime() const { return *lifetime_; }

private:
    static std::function<void()> memberWriter(UserData data, std::string key, std::string member,
                                              std::function<Json()> encode);
    void release();
    void empty();

    /// The controller's tokens, kept out of this header, which most controllers' headers include.
    struct Tokens;

    std::unique_ptr<Lifetime> lifetime_;
    std::vector<std::function<void()>> emptiers;
    std::unique_ptr<Tokens> tokens;
};

} // namespace ZuGameEngine
