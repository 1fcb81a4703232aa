#pragma once

#include "models/program_model.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"
#include "views/channels/widgets/program_item.h"

#include <QList>
#include <QVector>

// A list of ProgramItem rows on the shared list: the programmes under the live preview, or a
// day of recordings on the catch-up screen. The row texts (clock times in the time-format
// setting, decoded titles) are made once per setPrograms, so a day of 2,000 programmes paints
// without decoding anything.
//
//   auto* list = new ProgramList(this);
//   list->setPrograms(programs);           // ProgramModelPtr, shared with the content state
//   list->setCurrentRow(0);                // drawn in the accent colour; -1 for none
//   connect(list, &ProgramList::programTapped, this, [](const ProgramModelPtr& p) { ... });
//
// A tap on a row reports programTapped with the row's programme (the rows' onTap); the list
// selects nothing by itself.
class ProgramList : public RecordListView {
    Q_OBJECT
public:
    explicit ProgramList(QWidget* parent = nullptr);

    // The clock pattern is read from the settings now.
    void setPrograms(QList<ProgramModelPtr> programs);
    const QList<ProgramModelPtr>& programs() const { return model_->records(); }
    ProgramModelPtr programAt(int row) const { return model_->at(row); }
    int size() const { return model_->size(); }

    void setCurrentRow(int row) { setSelectedRow(row); }
    int currentRow() const { return selectedRow(); }

    const ProgramItem::Texts* textsAt(int row) const;

signals:
    void programTapped(const ProgramModelPtr& program);

private:
    RecordList<ProgramModel>* model_;
    ProgramItem* item_;
    QVector<ProgramItem::Texts> texts_;
};
