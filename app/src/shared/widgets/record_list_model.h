#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// The rows of a shared list or grid (RecordListView, RecordGridView): one row per record of a
// catalogue list, the records shared with the state holders, never copied.
//
// Screens use the typed RecordList<Record> below. This base gives the views what they need of
// any row without knowing the record type: its text (Qt::DisplayRole, also what accessibility
// reads) and the address of its picture (PictureUrlRole; empty = the row has none).
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PictureUrlRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The records of rows `first` to `last` changed in place (a favourite mark, a progress):
    // the views redraw those rows. Out-of-range rows are clipped.
    void refreshRows(int first, int last);
    // Every row changed in place.
    void refreshAll();

protected:
    virtual int rows() const = 0;
    virtual QString textAt(int row) const = 0;
    virtual QString pictureUrlAt(int row) const = 0;
};

// Rows over a list of shared records, optionally through an index vector (the positions of
// the records shown, in the order shown), so that a search or a sort makes a small vector of
// ints instead of a second list of records.
//
//   auto* model = new RecordList<ChannelModel>({[](const ChannelModel& c) { return c.title; },
//                                               [](const ChannelModel& c) { return c.icon; }}, this);
//   model->setRecords(state.channels);                    // every record, in its order
//   model->setRecords(state.channels, {4, 9, 17});        // only these, in this order
//   const ChannelModelPtr& channel = model->at(row);      // the record of a row
//
// A delegate reaches the record of the row it paints with RecordList<T>::recordAt(index).
// Setting records resets the model: the views drop what they had for the old rows (picture
// requests, hover, a drag) and keep the scroll position within the new length.
template <typename Record>
class RecordList : public RecordListModel {
public:
    using Ptr = std::shared_ptr<Record>;
    using Text = std::function<QString(const Record&)>;

    // How a record gives the row's text and picture address; either may be empty.
    struct Fields {
        Text text;
        Text pictureUrl;
    };

    explicit RecordList(Fields fields = {}, QObject* parent = nullptr)
        : RecordListModel(parent), fields_(std::move(fields)) {}

    void setRecords(QList<Ptr> records) {
        beginResetModel();
        records_ = std::move(records);
        rows_.clear();
        indexed_ = false;
        endResetModel();
    }
    // `rows` are positions in `records`; positions outside it are dropped.
    void setRecords(QList<Ptr> records, QList<int> rows) {
        beginResetModel();
        records_ = std::move(records);
        const auto outside = [&](int position) { return position < 0 || position >= records_.size(); };
        // Usually every position is in range: the vector is taken over as it is (often shared
        // with the order it came from) instead of being copied.
        if (std::any_of(rows.cbegin(), rows.cend(), outside)) rows.removeIf(outside);
        rows_ = std::move(rows);
        indexed_ = true;
        endResetModel();
    }

    int size() const { return rows(); }
    // The record of a shown row; a null pointer outside the rows.
    const Ptr& at(int row) const {
        static const Ptr none;
        const int position = recordIndex(row);
        return position < 0 ? none : records_[position];
    }
    // Position in `records()` of a shown row; -1 outside the rows.
    int recordIndex(int row) const {
        if (row < 0 || row >= rows()) return -1;
        return indexed_ ? rows_[row] : row;
    }
    // The first shown row whose record passes `test`; -1 when none does.
    int rowWhere(const std::function<bool(const Record&)>& test) const {
        for (int row = 0; row < rows(); ++row)
            if (const Ptr& record = at(row); record && test(*record)) return row;
        return -1;
    }
    const QList<Ptr>& records() const { return records_; }

    // The record behind a model index of a RecordList<Record>; null for another model.
    static Ptr recordAt(const QModelIndex& index) {
        const auto* model = dynamic_cast<const RecordList<Record>*>(index.model());
        return model ? model->at(index.row()) : Ptr();
    }

protected:
    int rows() const override { return indexed_ ? int(rows_.size()) : int(records_.size()); }
    QString textAt(int row) const override {
        const Ptr& record = at(row);
        return record && fields_.text ? fields_.text(*record) : QString();
    }
    QString pictureUrlAt(int row) const override {
        const Ptr& record = at(row);
        return record && fields_.pictureUrl ? fields_.pictureUrl(*record) : QString();
    }

private:
    Fields fields_;
    QList<Ptr> records_;
    QList<int> rows_;
    bool indexed_ = false;
};
