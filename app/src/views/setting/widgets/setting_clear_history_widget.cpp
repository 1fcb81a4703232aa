#include "views/setting/widgets/setting_clear_history_widget.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "views/my_app.h"

SettingClearHistoryWidget::SettingClearHistoryWidget(QWidget* parent) : SettingListPage(parent) {
    setObjectName(QStringLiteral("settingClearHistory"));
    buildRows();
}

void SettingClearHistoryWidget::tapRow(int row) {
    model_.toggle(row);
    // The tapped row becomes the keyboard's row too.
    selectItem(row);
}

void SettingClearHistoryWidget::save() {
    const QList<ContentsType> kinds = model_.kindsToClear();
    ContentBloc* content = BlocProvider::read<ContentBloc>(this);
    // The clearing runs in the state holder after the dialog has gone.
    MyApp* root = MyApp::of(this);
    closePage();
    if (!content) return;
    for (ContentsType kind : kinds) content->clearLocalContent(root, kind, {});
}
