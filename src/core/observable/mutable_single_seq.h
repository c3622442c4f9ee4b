#pragma once

#include "core/observable/seq.h"

namespace ZuEngine {

/// An observable optional value that its holder sets and clears. Setting an equal value announces nothing.
template <class T>
class MutableSingleSeq final : public SingleSeq<T> {
public:
    static MutableSingleSeqPtr<T> create() { return std::make_shared<MutableSingleSeq>(); }

    static MutableSingleSeqPtr<T> create(T content) {
        auto single = create();
        single->setContent(std::move(content));
        return single;
    }

    using SingleSeq<T>::setContent;
    using SingleSeq<T>::unSet;
};

} // namespace ZuEngine
