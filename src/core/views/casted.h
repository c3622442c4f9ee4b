#pragma once

#include "core/observable/map.h"
#include "core/observable/map_sequences.h"
#include "core/throw_error.h"
#include "core/views/mapped.h"

namespace ZuEngine {

/// Shows a sequence under another element type, converting on every read and every announcement.
template <class A, class B>
class ConvertibleSeq final : public Seq<B> {
public:
    ConvertibleSeq(SeqPtr<A> shown, B (*conversion)(const A&)) : source(std::move(shown)), convert(conversion) {
        this->follow(
            *source, [this](int index, const A& value) { this->announceAdded(index, convert(value)); },
            [this](int index, const A& old) { this->announceRemoved(index, convert(old)); },
            [this](int index, const A& value, const A& old) {
                this->announceUpdated(index, convert(value), convert(old));
            });
    }

    int count() const override { return source->count(); }
    B at(int index) const override { return convert(source->at(index)); }

    /// A converting view's listeners are in effect its source's: giving the view up does not end them, their own
    /// tokens do.
    void unregister() override {}

private:
    SeqPtr<A> source;
    B (*convert)(const A&);
};

/// Shows a map under another value type, converting on every read and every announcement.
template <class K, class A, class B>
class ConvertibleMap final : public Map<K, B> {
public:
    ConvertibleMap(MapPtr<K, A> shown, B (*conversion)(const A&)) : source(std::move(shown)), convert(conversion) {
        this->follow(
            *source, [this](const K& key, const A& value) { this->announceAdded(key, convert(value)); },
            [this](const K& key, const A& old) { this->announceRemoved(key, convert(old)); },
            [this](const K& key, const A& value, const A& old) {
                this->announceUpdated(key, convert(value), convert(old));
            });
    }

    int count() const override { return source->count(); }
    bool containsKey(const K& key) const override { return source->containsKey(key); }

    std::optional<B> tryGetValue(const K& key) const override {
        const auto value = source->tryGetValue(key);
        return value ? std::optional<B>(convert(*value)) : std::nullopt;
    }

    void forEach(const typename Map<K, B>::Visitor& visit) const override {
        source->forEach([&](const K& key, const A& value) { visit(key, convert(value)); });
    }

    /// As for the sequence: the listeners hear the source until their own tokens end.
    void unregister() override {}

private:
    SeqPtr<K> borrowKeys() override { return source->keys(); }
    SeqPtr<B> borrowValues() override { return std::make_shared<ConvertibleSeq<A, B>>(source->values(), convert); }

    SeqPtr<std::pair<K, B>> borrowPairs() override {
        return source->pairs()->map([convert = convert](const std::pair<K, A>& pair) {
            return std::pair<K, B>{pair.first, convert(pair.second)};
        });
    }

    MapPtr<K, A> source;
    B (*convert)(const A&);
};

namespace elements {

template <class A, class Base>
Base widen(const A& value) {
    return value;
}

/// Null stays null; an object of another class is an error.
template <class A, class Derived>
Derived narrow(const A& value) {
    static_assert(std::convertible_to<Derived, A>, "narrowing needs a pointer to a derived class");
    Derived narrowed = std::dynamic_pointer_cast<typename Derived::element_type>(value);
    if (value && !narrowed)
        throwError<InvalidCastException>("An element is not a " + typeNameOf(typeid(typename Derived::element_type)));
    return narrowed;
}

} // namespace elements

/// `Base` is the new element type, such as `std::shared_ptr<const Item>`.
template <class T>
template <class Base>
auto Seq<T>::castTo() {
    return SeqPtr<Base>(std::make_shared<ConvertibleSeq<T, Base>>(this->share(this), &elements::widen<T, Base>));
}

/// `Derived` is the new element type, a shared pointer to a class that the caller vouches every element has.
template <class T>
template <class Derived>
auto Seq<T>::castToCovariant() {
    return SeqPtr<Derived>(
        std::make_shared<ConvertibleSeq<T, Derived>>(this->share(this), &elements::narrow<T, Derived>));
}

template <class K, class V>
template <class Base>
auto Map<K, V>::castTo() {
    return MapPtr<K, Base>(std::make_shared<ConvertibleMap<K, V, Base>>(this->share(this), &elements::widen<V, Base>));
}

template <class K, class V>
template <class Derived>
auto Map<K, V>::castToCovariant() {
    return MapPtr<K, Derived>(
        std::make_shared<ConvertibleMap<K, V, Derived>>(this->share(this), &elements::narrow<V, Derived>));
}

} // namespace ZuEngine
