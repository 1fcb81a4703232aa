#pragma once

#include "platform/ui/page_handle.h"
#include "shared/theme/app_fonts.h"
#include "shared/utils/time_format.h"

#include <QCoroTask>
#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AppUpdater;
class DeviceIdentity;
class StorageRepository;
class QWidget;

// The small services every screen shares: toasts, the framed dialog, the yes/no question,
// the parental PIN dialog, the progress overlay, clock and duration texts, layout and display
// checks, the adult-name check, colour and base64 conversions and the parental PIN.
//
// "context" is the calling widget: the dialogs and toasts open on the navigator that encloses
// it. Every dialog returns the handle of its own route; closing through it never closes
// another page, also when the user already dismissed the dialog.
class UtilRepository {
public:
    static constexpr QRgb kDialogColor = 0xFF1A2332;
    static constexpr QRgb kButtonIdleColor = 0xFFDF095C;
    static constexpr QRgb kButtonHoverBorderColor = 0xFF979292;
    // Name of the build setting (".env") that holds the PIN used while none is stored.
    static constexpr const char* kDefaultPinSetting = "QV_DEFAULT_PIN";
    static constexpr const char* kDefaultPin = "8426";  // when the setting is absent or empty

    struct AlertDialogStyle {
        QColor bgColor = QColor::fromRgba(kDialogColor);
        QMargins contentPadding = QMargins(15, 30, 15, 10);
        // Absent: the 16-px title style at size 20.
        std::optional<TextStyle> titleStyle;
    };

    struct BoxShadow {
        QColor color;
        QPointF offset;
        double blurRadius = 0;
        double spreadRadius = 0;
        bool operator==(const BoxShadow&) const = default;
    };

    UtilRepository();
    ~UtilRepository();

    // --- dialogs -------------------------------------------------------------------------
    // A one-second message; `bottomPadding` defaults to half the view height minus 30.
    void showToast(QWidget* context, const QString& text, int width = 300,
                   std::optional<int> bottomPadding = std::nullopt);
    // `content` is owned by the dialog from now on.
    PageHandle showAlertDialog(QWidget* content, QWidget* context, const QString& title, int height, int width,
                               const AlertDialogStyle& style);
    PageHandle showAlertDialog(QWidget* content, QWidget* context, const QString& title, int height, int width);
    // Yes closes the question, then runs `yes`; No runs `onCancel` (when given), then closes
    // it; a press outside closes it and runs neither.
    PageHandle showYesNoAlertDialog(QWidget* context, std::function<void()> yes, const QString& description,
                                    const QString& title, int height, std::function<void()> onCancel = {});
    // The PIN prompt; `action` runs once, after the right PIN closed it.
    PageHandle showLockAlert(QWidget* context, std::function<void()> action);
    // The caller closes the overlay through the handle when its work is done.
    PageHandle showProgressing(QWidget* context);

    // --- formatting and checks -----------------------------------------------------------
    // "HH:mm" for the "24-hour" setting, else "hh:mm AP"; with the date in front ("MMM dd . ")
    // when `visiableDate` is set.
    TimeFormat getTimeFormat(bool visiableDate = false) const;
    // The local clock time of an instant given as epoch seconds in text; nothing when the
    // text is not a whole number.
    std::optional<QString> getProgramTime(const QString& epochSeconds) const;
    // "MM : SS", or "HH : MM : SS" from one hour on.
    static QString getTimeStrFromSeconds(qint64 seconds);
    // The large layout: the view is wider than 1400 and taller than 1000.
    static bool isFullScreen(const QWidget* context);
    static bool isFullScreen(QSize view) { return view.width() > 1400 && view.height() > 1000; }
    // The primary display's size; throws std::runtime_error when there is no screen.
    static QSize getDisplaySize();
    // At least 2200 x 1300; false when the display cannot be measured.
    static bool isLargeDisplay();
    static bool isAdult(const QString& text);
    static QColor stringToColor(const QString& text);
    // The UTF-8 text of base64 bytes; nothing for text that is not base64 or not UTF-8.
    static std::optional<QString> decodeBase64(const QString& text);
    // Parses as a URL with a scheme and a host.
    static bool isValidURL(const QString& text);
    // Same set of elements; order and repetition do not matter.
    static bool isEqualLists(const QStringList& a, const QStringList& b);
    // Lets the scroll areas in `context` (itself included) be dragged with the mouse too.
    static void setScrollBehavior(QWidget* context);
    static std::array<BoxShadow, 2> setBoxShadow(const QColor& color, double size,
                                                 const QColor& darkColor = QColor(0, 0, 0, 97));
    static bool isSvgFile(const QString& path);
    // The stored PIN, or the build's default PIN while none is stored.
    QString getLockCode() const;

    // --- device identity and update ------------------------------------------------------
    // Sets the device's id and MAC address (stored once, detected when missing); always true.
    QCoro::Task<bool> getDeviceId();
    QCoro::Task<QString> getDeviceMAC();
    // Brings the application to the latest version the synchronisation reported.
    QCoro::Task<> updateApp(QWidget* context);

private:
    StorageRepository& storage_;
    std::unique_ptr<DeviceIdentity> identity_;
    std::unique_ptr<AppUpdater> updater_;
};
