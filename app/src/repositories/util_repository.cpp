/*
 * Gathers app-wide helpers around a StorageRepository taken from the service locator. Device
 * identity and updates are handed to an owned DeviceIdentity and AppUpdater. Dialogs and toasts go
 * through the Navigator found from a context widget, and the remaining members are formatting and
 * input checks. The constructor wires AppUpdater's feedback callbacks back into this object's
 * toast and progress-dialog helpers, so the updater shows its UI along the same navigator paths.
 * The time format and the parental lock code are read from the core box on every call.
 */
#include "repositories/util_repository.h"

#include "platform/ui/navigator.h"
#include "repositories/app_updater.h"
#include "repositories/device_identity.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/data_encode_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_env.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/yes_no_dialog_view.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QScroller>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QWidget>

#include <stdexcept>

UtilRepository::UtilRepository()
    : storage_(getIt().get<StorageRepository>()),
      identity_(std::make_unique<DeviceIdentity>(storage_)),
      updater_(std::make_unique<AppUpdater>()) {
    // The returned service is not kept; the call is made only for its effect on the locator.
    getIt().get<DataEncodeRepository>();
    AppUpdater::Feedback feedback;
    // Toasts from the updater are always 300 wide; a bottom padding of zero or less is passed on
    // as no padding value.
    feedback.toast = [this](QObject* context, const QString& text, int bottomPadding) {
        showToast(qobject_cast<QWidget*>(context), text, 300,
                  bottomPadding > 0 ? std::optional<int>(bottomPadding) : std::nullopt);
    };
    feedback.latestVersionText = [] { return loc().current_is_latest_version(); };
    // The returned closer is what the updater calls to dismiss the loading dialog; it holds its
    // own copy of the PageHandle.
    feedback.showProgressing = [this](QObject* context) -> std::function<void()> {
        PageHandle handle = showProgressing(qobject_cast<QWidget*>(context));
        return [handle] { handle.close(); };
    };
    updater_->setFeedback(std::move(feedback));
}

UtilRepository::~UtilRepository() = default;

// --- device identity and update ----------------------------------------------------------------

QCoro::Task<bool> UtilRepository::getDeviceId() { return identity_->getDeviceId(); }

QCoro::Task<QString> UtilRepository::getDeviceMAC() { return identity_->getDeviceMAC(); }

QCoro::Task<> UtilRepository::updateApp(QWidget* context) { return updater_->updateApp(context); }

// --- dialogs ---------------------------------------------------------------------------------

void UtilRepository::showToast(QWidget* context, const QString& text, int width, std::optional<int> bottomPadding) {
    // When no navigator is found above context, the toast is dropped without a warning.
    if (Navigator* navigator = Navigator::of(context)) navigator->toasts()->enqueue(text, width, bottomPadding);
}

namespace {
// Takes ownership of content. When no navigator is found, it deletes the widget and returns an
// empty PageHandle, so callers may always pass a freshly created widget.
PageHandle openDialog(QWidget* context, QWidget* content, const Navigator::DialogOptions& options) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        delete content;
        return PageHandle();
    }
    // Dialogs keep their left-to-right layout in every language.
    content->setLayoutDirection(Qt::LeftToRight);
    return navigator->showDialog(content, options);
}
}  // namespace

PageHandle UtilRepository::showAlertDialog(QWidget* content, QWidget* context, const QString& title, int height,
                                           int width, const AlertDialogStyle& style) {
    // Without a titleStyle, the title uses the dark theme's titleMedium at size 20.
    const TextStyle titleStyle = style.titleStyle.value_or(AppFonts::textDarkTheme().titleMedium.withSize(20));
    auto* frame = new AlertDialogFrame(content, title, height, width, style.bgColor, style.contentPadding, titleStyle);
    return openDialog(context, frame, Navigator::DialogOptions());
}

PageHandle UtilRepository::showAlertDialog(QWidget* content, QWidget* context, const QString& title, int height,
                                           int width) {
    return showAlertDialog(content, context, title, height, width, AlertDialogStyle());
}

PageHandle UtilRepository::showYesNoAlertDialog(QWidget* context, std::function<void()> yes, const QString& description,
                                                const QString& title, int height, std::function<void()> onCancel) {
    // The handle is shared so that both callbacks, built before the dialog exists, see the handle
    // openDialog later stores. The isOpen checks ignore a second press after closing. Yes closes
    // first and then runs its action; cancel runs its callback before closing.
    auto handle = std::make_shared<PageHandle>();
    auto onYes = [handle, yes = std::move(yes)] {
        if (!handle->isOpen()) return;
        handle->close();
        if (yes) yes();
    };
    auto onNo = [handle, onCancel = std::move(onCancel)] {
        if (!handle->isOpen()) return;
        if (onCancel) onCancel();
        handle->close();
    };
    auto* view = new YesNoDialogView(title, description, height, std::move(onYes), std::move(onNo));
    *handle = openDialog(context, view, Navigator::DialogOptions());
    return *handle;
}

PageHandle UtilRepository::showLockAlert(QWidget* context, std::function<void()> action) {
    // The PIN widget is handed the action to run; the title is the localized parent-control text
    // in upper case, in a dialog 350 high and 400 wide.
    return showAlertDialog(new PinCodeWidget(std::move(action)), context, TextCase::upper(loc().parent_control()), 350, 400);
}

PageHandle UtilRepository::showProgressing(QWidget* context) {
    return openDialog(context, new LoadingWidget(80), Navigator::DialogOptions());
}

// --- formatting and checks -------------------------------------------------------------------

TimeFormat UtilRepository::getTimeFormat(bool visiableDate) const {
    // Any stored value other than "24-hour", including none, selects the 12-hour pattern.
    const bool is24 = storage_.getCoreData(QStringLiteral("time-format")) == QLatin1String("24-hour");
    // "AP" gives upper-case AM/PM; Qt's "a" would print "am"/"pm".
    QString pattern = is24 ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP");
    // With the date shown, the 24-hour pattern becomes "MMM dd . HH:mm".
    if (visiableDate) pattern.prepend(QStringLiteral("MMM dd . "));
    return TimeFormat(pattern);
}

std::optional<QString> UtilRepository::getProgramTime(const QString& epochSeconds) const {
    bool ok = false;
    // Surrounding whitespace is allowed; text that is not an integer gives nullopt. The value is
    // read as seconds since the epoch and formatted without the date.
    const qint64 seconds = epochSeconds.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return getTimeFormat().format(QDateTime::fromSecsSinceEpoch(seconds));
}

// 3725 gives hours 1, minutes 125 / 60 = 2 and seconds 5, so "01 : 02 : 05"; 59 gives "00 : 59",
// because the hour part appears only from one hour up.
QString UtilRepository::getTimeStrFromSeconds(qint64 s) {
    // Whole hours truncate toward zero; minutes and seconds take the non-negative remainder.
    const qint64 hours = s / 3600;
    const qint64 minutes = (((s % 3600) + 3600) % 3600) / 60;
    const qint64 seconds = ((s % 60) + 60) % 60;
    QString text;
    if (hours >= 1) text = QStringLiteral("%1 : ").arg(hours, 2, 10, QLatin1Char('0'));
    text += QStringLiteral("%1 : %2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return text;
}

bool UtilRepository::isFullScreen(const QWidget* context) {
    if (!context) return false;
    // The view is the area the navigator's pages fill (the main window's content).
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* navigator = w->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) {
            return isFullScreen(navigator->host()->size());
        }
    }
    return isFullScreen(context->window()->size());
}

QSize UtilRepository::getDisplaySize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // A missing primary screen throws; isLargeDisplay turns that into false.
    if (!screen) throw std::runtime_error("no screen information");
    return screen->size();
}

bool UtilRepository::isLargeDisplay() {
    try {
        const QSize size = getDisplaySize();
        // 2560x1440 counts as large; 1920x1080 does not.
        return size.width() >= 2200 && size.height() >= 1300;
    } catch (const std::exception&) {
        return false;
    }
}

bool UtilRepository::isAdult(const QString& text) {
    // A case-insensitive substring match, so any text containing one of these words anywhere
    // matches.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("adult")) || lower.contains(QLatin1String("xxx")) ||
           lower.contains(QLatin1String("porn"));
}

QColor UtilRepository::stringToColor(const QString& text) {
    const QColor fallback = QColor::fromRgba(kDialogColor);
    if (text.isEmpty()) return fallback;
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    // "#336699" becomes "FF336699", an opaque colour; eight digits are read as AARRGGBB.
    if (hex.size() == 6) hex.prepend(QLatin1String("FF"));
    if (hex.isEmpty()) return fallback;
    // Hex digits only (Qt's own parser would also take "0x", blanks and a sign).
    quint64 value = 0;
    for (QChar c : hex) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) return fallback;
        // Stops before a shift would drop bits, so text with more than 16 hex digits gives the
        // fallback.
        if (value > (std::numeric_limits<quint64>::max() >> 4)) return fallback;
        value = (value << 4) | quint64(digit);
    }
    // Only the low 32 bits are kept, and QColor::fromRgba reads them as AARRGGBB.
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

std::optional<QString> UtilRepository::decodeBase64(const QString& text) {
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        // Any non-ASCII character fails the decode at once. For example, "aGk=" decodes to "hi".
        if (c.unicode() > 0x7F) return std::nullopt;
        char ch = char(c.unicode());
        // Both alphabets are accepted, as the panels send either.
        if (ch == '-') ch = '+';
        if (ch == '_') ch = '/';
        ascii.append(ch);
    }
    // With this option a bad character fails the whole decode instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    // The decoder is stateless, so a truncated trailing UTF-8 sequence counts as an error and
    // gives nullopt.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = utf8.decode(*decoded);
    if (utf8.hasError()) return std::nullopt;
    return result;
}

bool UtilRepository::isValidURL(const QString& text) {
    if (text.isEmpty()) return false;
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

bool UtilRepository::isEqualLists(const QStringList& a, const QStringList& b) {
    // Compared as sets: order and duplicates are ignored, so {"a","b","a"} equals {"b","a"}.
    return QSet<QString>(a.begin(), a.end()) == QSet<QString>(b.begin(), b.end());
}

void UtilRepository::setScrollBehavior(QWidget* context) {
    if (!context) return;
    QList<QAbstractScrollArea*> areas = context->findChildren<QAbstractScrollArea*>();
    // context itself is included when it is a scroll area.
    if (auto* self = qobject_cast<QAbstractScrollArea*>(context)) areas.prepend(self);
    for (QAbstractScrollArea* area : areas) {
        QWidget* viewport = area->viewport();
        // Viewports that already have a scroller are skipped, so calling this again leaves
        // configured areas unchanged.
        if (QScroller::hasScroller(viewport)) continue;
        QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
        QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
        // Presses reach the rows at once; only a real drag scrolls.
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
        // With both overshoot factors at zero, dragging stops at the content edges.
        properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0);
        properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0);
        QScroller::scroller(viewport)->setScrollerProperties(properties);
    }
}

std::array<UtilRepository::BoxShadow, 2> UtilRepository::setBoxShadow(const QColor& color, double size,
                                                                      const QColor& darkColor) {
    // The dark shadow is offset down-right by size and the other up-left; both get size for their
    // two remaining fields.
    return {BoxShadow{darkColor, QPointF(size, size), size, size}, BoxShadow{color, QPointF(-size, -size), size, size}};
}

bool UtilRepository::isSvgFile(const QString& path) {
    // The name is what follows the last "/" or "\"; "a/b.SVG" matches, while "x/.svg" and
    // "b.svg.png" do not.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0) return false;
    return name.mid(dot).toLower() == QLatin1String(".svg");
}

QString UtilRepository::getLockCode() const {
    // The stored lock-code comes first, then the configured default, then kDefaultPin.
    const QString stored = storage_.getCoreData(QStringLiteral("lock-code"));
    if (!stored.isEmpty()) return stored;
    // An empty PIN would let anyone through the parental lock: without a configured default
    // the shipped one holds.
    const QString configured = appEnv().value(QString::fromLatin1(kDefaultPinSetting), QString());
    return configured.isEmpty() ? QString::fromLatin1(kDefaultPin) : configured;
}
