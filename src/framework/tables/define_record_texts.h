#pragma once

// Defines the members of `RecordTexts`. Include it only where they are instantiated for a record's texts, beside the
// record's layout and with the texts' definition, and instantiate there at namespace scope:
//
//     template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::StageInfo::Texts>;

#include "framework/tables/record_texts.h"

namespace ZuGameEngine {

template <class T>
RecordTexts<T>::RecordTexts(const RecordTexts& other) : texts(other.texts ? new T(*other.texts) : nullptr) {}

template <class T>
RecordTexts<T>& RecordTexts<T>::operator=(const RecordTexts& other) {
    if (this != &other) {
        T* copy = other.texts ? new T(*other.texts) : nullptr;
        delete texts;
        texts = copy;
    }
    return *this;
}

template <class T>
RecordTexts<T>& RecordTexts<T>::operator=(RecordTexts&& other) noexcept {
    if (this != &other) {
        delete texts;
        texts = std::exchange(other.texts, nullptr);
    }
    return *this;
}

template <class T>
RecordTexts<T>::~RecordTexts() {
    delete texts;
}

template <class T>
const T& RecordTexts<T>::blank() {
    static const T none{};
    return none;
}

template <class T>
T& RecordTexts<T>::write() {
    if (!texts) {
        texts = new T();
    }
    return *texts;
}

} // namespace ZuGameEngine
