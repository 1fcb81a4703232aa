/*
 * Puts a RecordList of programmes on the shared list view, with ProgramItem as its painter. texts_
 * is kept index-for-index beside the records, so painting only looks texts up.
 */
#include "views/channels/widgets/program_list.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"

ProgramList::ProgramList(QWidget* parent)
    : RecordListView(parent),
      model_(new RecordList<ProgramModel>({[](const ProgramModel& p) { return p.title; }, {}}, this)),
      item_(new ProgramItem(this)) {
    setObjectName(QStringLiteral("programList"));
    setRowExtent(ProgramItem::rowExtent());
    setDelegate(item_);
    setModel(model_);
    connect(this, &RecordView::rowClicked, this, [this](int row) {
        // A tap on a row that holds no programme emits nothing.
        if (const ProgramModelPtr program = model_->at(row)) emit programTapped(program);
    });
}

void ProgramList::setPrograms(QList<ProgramModelPtr> programs) {
    // The format is read once per call. A later change to the setting shows only after the next
    // setPrograms.
    const TimeFormat format = getIt().get<UtilRepository>().getTimeFormat();
    QVector<ProgramItem::Texts> texts;
    texts.reserve(programs.size());
    for (const ProgramModelPtr& program : programs)
        texts.append(program ? ProgramItem::textsOf(*program, format) : ProgramItem::Texts{});
    // texts_ is filled before the model changes, so any repaint triggered by setRecords already
    // finds the new texts.
    texts_ = std::move(texts);
    model_->setRecords(std::move(programs));
}

const ProgramItem::Texts* ProgramList::textsAt(int row) const {
    return row >= 0 && row < texts_.size() ? &texts_[row] : nullptr;
}
