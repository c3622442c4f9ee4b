#pragma once

#include "core/singleton.h"
#include "framework/services/service.h"

#include <concepts>
#include <memory>
#include <type_traits>

namespace ZuGameEngine {

/// One implementation per service interface. An interface names the one that the game ships with in a static
/// `createDefault()`, so that it needs no registering.
class ServiceManager {
public:
    /// Null for an interface that has no implementation.
    template <std::derived_from<IService> T>
    static T* getService() {
        std::unique_ptr<T>& service = Singletons::get<Entry<T>>().service;
        if constexpr (requires { T::createDefault(); }) {
            if (!service)
                service = T::createDefault();
        }
        return service.get();
    }

    /// Takes the place of the default.
    template <std::derived_from<IService> T>
    static void registerService(std::type_identity_t<std::unique_ptr<T>> service) {
        Singletons::get<Entry<T>>().service = std::move(service);
    }

private:
    template <class T>
    struct Entry {
        std::unique_ptr<T> service;
    };
};

} // namespace ZuGameEngine
