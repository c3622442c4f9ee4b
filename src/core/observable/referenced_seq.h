#pragma once

#include "core/observable/seq.h"

namespace ZuEngine {

/// Shows another sequence unchanged, through events of its own, and keeps `reference` alive for as long as it lives.
template <class T>
class ReferencedSeq final : public Seq<T> {
public:
    explicit ReferencedSeq(SeqPtr<T> shown, std::shared_ptr<const void> kept = {})
        : source(std::move(shown)), reference(std::move(kept)) {
        this->relay(*source);
    }

    int count() const override { return source->count(); }
    T at(int index) const override { return source->at(index); }

private:
    SeqPtr<T> source;
    std::shared_ptr<const void> reference;
};

} // namespace ZuEngine
