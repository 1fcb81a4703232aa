/*
 * Checks the playlist editor's two fields in a single pass. Both checks always run, so one result
 * can mark both fields invalid, and it carries the trimmed values.
 */
#include "views/playlist/playlist_editor_check.h"

#include "repositories/util_repository.h"

PlaylistEditorCheck::Result PlaylistEditorCheck::check(const QString& nameText, const QString& addressText,
                                                       const QString& previousMessage) {
    Result result;
    result.message = previousMessage;
    result.name = nameText.trimmed();
    result.address = addressText.trimmed();
    if (result.name.isEmpty()) result.nameValid = false;
    if (!UtilRepository::isValidURL(addressText)) {
        result.addressValid = false;
        result.message = QStringLiteral("Invalid URL");
    }
    return result;
}
