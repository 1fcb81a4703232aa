#include "views/setting/widgets/lock_category_list_widget.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_handle.h"
#include "repositories/storage_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/normal_btn.h"
#include "views/setting/widgets/check_row_delegate.h"
#include "views/setting/widgets/lock_category_rows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

LockCategoryListWidget::LockCategoryListWidget(ContentsType kind, const ContentState& state, QWidget* parent)
    : QWidget(parent), model_(kind, state, getIt().get<StorageRepository>()) {
    setObjectName(QStringLiteral("lockCategoryList"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    rows_ = new LockCategoryRows(model_, this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("lockCategoryList.rows"));
    list_->setModel(rows_);
    list_->setItemDelegate(new CheckRowDelegate(LockCategoryRows::CheckedRole, LockCategoryRows::SelectedRole, list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    // The keys belong to the chooser, not to the view's own navigation.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { onClick(index.row()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list_, 1);
    column->addSpacing(20);
    auto button = [](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = TextCase::upper(label);
        params.buttonWidth = 0;
        params.buttonHeight = 40;
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params));
    };
    ok_ = button(loc().ok(), [this] { lock(); });
    cancel_ = button(loc().cancel(), [this] { PageHandle::of(this).close(); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(30);
    buttons->addWidget(ok_, 1);
    buttons->addWidget(cancel_, 1);
    column->addLayout(buttons);

    auto* listener = new KeyListener(this, [this](const QKeyEvent& event) { handleKeyboard(event); });
    listener->setTakesTab(true);
    FocusRequest::after(this, 0);
}

void LockCategoryListWidget::onClick(int row) {
    model_.toggle(row);
    rows_->rowChanged(row);
}

void LockCategoryListWidget::selectItem(int row) {
    const int before = model_.selected();
    model_.select(row);
    rows_->rowChanged(before);
    rows_->setSelectionShown(true);
    rows_->rowChanged(model_.selected());
    // The row comes into view when it takes the focus.
    QTimer::singleShot(kFocusDelayMs, list_, [this, target = model_.selected()] {
        if (target != model_.selected()) return;
        list_->scrollTo(rows_->index(target), QAbstractItemView::EnsureVisible);
    });
}

void LockCategoryListWidget::handleKeyboard(const QKeyEvent& event) {
    const ListDialogKeys::Result result = ListDialogKeys::handle(event.key(), model_.selected(), model_.rowCount());
    if (result.action == ListDialogKeys::Action::select) selectItem(result.row);
    else if (result.action == ListDialogKeys::Action::activate) onClick(result.row);
}

void LockCategoryListWidget::lock() {
    model_.save(getIt().get<StorageRepository>());
    PageHandle::of(this).close();
}
