#pragma once

// A record's translated texts, held apart from its numbers: the many sources that read a record's numbers then need
// only this header and the texts' name, and the few screens that show the texts include the header defining them.

#include <utility>

namespace ZuGameEngine {

/// The texts of one record, a struct `T` that the record only declares. It copies with the record. A record whose texts
/// were never written reads blank texts without holding any; the first write, such as the load's, gives it its own.
///
/// Its members are defined by `framework/tables/define_record_texts.h`, in the source that instantiates it for `T`
/// (the one defining the record's layout).
template <class T>
class RecordTexts {
public:
    using Value = T;

    RecordTexts() noexcept = default;
    RecordTexts(const RecordTexts& other);
    RecordTexts(RecordTexts&& other) noexcept : texts(std::exchange(other.texts, nullptr)) {}
    RecordTexts& operator=(const RecordTexts& other);
    RecordTexts& operator=(RecordTexts&& other) noexcept;
    ~RecordTexts();

    const T* operator->() const { return texts ? texts : &blank(); }
    const T& operator*() const { return *operator->(); }
    T* operator->() { return &write(); }
    T& operator*() { return write(); }

private:
    static const T& blank();
    T& write();

    T* texts = nullptr; ///< Owned; deleted where `T` is complete.
};

} // namespace ZuGameEngine
