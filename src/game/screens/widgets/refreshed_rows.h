#pragma once

#include "core/observable/mutable_seq.h"

#include <functional>
#include <memory>
#include <utility>

namespace Kelvo::Marchfall::UI {

/// A list row with the sort key it had when it was last announced. A row refreshed in place already holds its new
/// key, so the sorted views find where it stood by this one.
template <class Row>
struct KeyedRow {
    std::shared_ptr<Row> row;
    int sortHash = 0;

    bool operator==(const KeyedRow&) const = default;
};

/// A row for each record of the source, such as an owned hero or pet. A change to a record refreshes its row in place
/// and is announced as an update with the row's new sort key, so that nothing downstream binds a new row. A row that
/// `refresh` declines (it stands for another record) is made afresh.
template <class Record, class Row>
class RefreshedRows final : public SeqMutation<KeyedRow<Row>> {
public:
    using Entry = KeyedRow<Row>;
    using RecordPtr = std::shared_ptr<const Record>;
    using Make = std::function<std::shared_ptr<Row>(const Record&)>;
    using Refresh = std::function<bool(Row&, const Record&)>;

    RefreshedRows(Seq<RecordPtr>& records, Make make, Refresh refresh)
        : makeRow(std::move(make)), refreshRow(std::move(refresh)) {
        this->ensureCapacity(records.count());
        for (const auto& record : records)
            this->add(made(*record));
        this->follow(
            records, [this](int index, const RecordPtr& record) { this->insert(index, made(*record)); },
            [this](int index, const RecordPtr&) { this->removeAt(index); },
            [this](int index, const RecordPtr& record, const RecordPtr&) { refreshAt(index, *record); });
    }

private:
    static Entry entryOf(std::shared_ptr<Row> row) {
        const int key = row->sortHash();
        return {std::move(row), key};
    }

    Entry made(const Record& record) const { return entryOf(makeRow(record)); }

    void refreshAt(int index, const Record& record) {
        const std::shared_ptr<Row> row = this->at(index).row;
        this->update(index, refreshRow(*row, record) ? entryOf(row) : made(record));
    }

    Make makeRow;
    Refresh refreshRow;
};

/// `entries` in the order of the sort key each was announced with, and rows of one key in the order of `idOf`.
template <class Row, class IdOf>
SeqPtr<KeyedRow<Row>> sortedByKey(const SeqPtr<KeyedRow<Row>>& entries, bool ascending, IdOf idOf) {
    return entries->sortBy([](const KeyedRow<Row>& entry) { return entry.sortHash; },
                           [idOf](const KeyedRow<Row>& entry) { return std::invoke(idOf, *entry.row); }, ascending);
}

/// The rows of `entries`, following them.
template <class Row>
SeqPtr<std::shared_ptr<Row>> rowsOf(const SeqPtr<KeyedRow<Row>>& entries) {
    return entries->map([](const KeyedRow<Row>& entry) { return entry.row; });
}

} // namespace Kelvo::Marchfall::UI
