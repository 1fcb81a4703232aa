/*
 * Wraps the movie or series catalogue in the home screen's content area. The constructor reads the
 * channel-auto-play setting, builds the catalogue through the HomeContentScreens registry and asks
 * for the focus. setContentType first hands the new kind to the catalogue through its meta-object,
 * and rebuilds it only when that cannot be done.
 */
#include "views/contents_screen.h"

#include "platform/ui/focus_request.h"
#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "views/home_content_screens.h"

#include <QVBoxLayout>

ContentsScreen::ContentsScreen(ContentsType contentType, HomeCallbacks callbacks, QWidget* parent)
    : QWidget(parent), contentType_(contentType), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("contentsScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Holds the focus so the keys pressed here reach the home screen's listener.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    checkChannelAutoPlay();
    makeCatalogue();
    FocusRequest::after(this, 0);
}

void ContentsScreen::checkChannelAutoPlay() {
    const QString value = getIt().get<StorageRepository>().getCoreData(QStringLiteral("channel-auto-play"));
    // Missing or "1" means on; any other stored value turns auto-play off.
    globals().channelAutoPlay = value.isEmpty() || value == QLatin1String("1");
}

void ContentsScreen::makeCatalogue() {
    HomeContentScreens::Args args;
    // Only the cover goes on; a catalogue never replaces the content area.
    args.callbacks.setCoverImage = callbacks_.setCoverImage;
    args.contentType = contentType_;
    catalogue_ = HomeContentScreens::create(HomeContentScreens::Kind::catalogue, args);
    // With no catalogue factory registered, create gives null and the page stays empty.
    if (catalogue_) layout()->addWidget(catalogue_);
}

void ContentsScreen::setContentType(ContentsType contentType) {
    if (contentType == contentType_) return;
    contentType_ = contentType;
    if (!catalogue_) {
        makeCatalogue();
        return;
    }
    // The signature check comes first, so a catalogue without the method goes straight to being
    // rebuilt.
    if (catalogue_->metaObject()->indexOfMethod("setContentType(int)") >= 0 &&
        QMetaObject::invokeMethod(catalogue_, "setContentType", Q_ARG(int, static_cast<int>(contentType)))) {
        return;
    }
    // Deleting through the QPointer leaves catalogue_ null before makeCatalogue sets it again.
    delete catalogue_.data();
    makeCatalogue();
}
