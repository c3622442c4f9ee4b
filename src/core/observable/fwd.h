#pragma once

#include <memory>

namespace ZuEngine {

template <class K, class V>
class ChangeEvents;
template <class T>
class Seq;
template <class T>
class SingleSeq;
template <class T>
class Set;
template <class K, class V>
class Map;
template <class T>
class MutableSeq;
template <class T>
class MutableSingleSeq;
template <class T>
class ObservableSet;
template <class K, class V>
class MutableMap;
template <class K, class V>
class KeyedSet;
template <class K, class V>
class Group;
template <class T>
class SlicedSeq;

template <class T>
using SeqPtr = std::shared_ptr<Seq<T>>;
template <class T>
using SingleSeqPtr = std::shared_ptr<SingleSeq<T>>;
template <class T>
using SetPtr = std::shared_ptr<Set<T>>;
template <class K, class V>
using MapPtr = std::shared_ptr<Map<K, V>>;
template <class T>
using MutableSeqPtr = std::shared_ptr<MutableSeq<T>>;
template <class T>
using MutableSingleSeqPtr = std::shared_ptr<MutableSingleSeq<T>>;
template <class T>
using ObservableSetPtr = std::shared_ptr<ObservableSet<T>>;
template <class K, class V>
using MutableMapPtr = std::shared_ptr<MutableMap<K, V>>;
template <class K, class V>
using KeyedSetPtr = std::shared_ptr<KeyedSet<K, V>>;
template <class K, class V>
using GroupPtr = std::shared_ptr<Group<K, V>>;

} // namespace ZuEngine
