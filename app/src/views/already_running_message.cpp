#include "views/already_running_message.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

QWidget* AlreadyRunningMessage::show(std::function<void()> closed) {
    // The program ends with its own exit code when the window goes, not with the toolkit's 0
    // for a last window closed.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Quorvia Player"), QString::fromLatin1(kText),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)](int) {
        if (closed) closed();
    });
    // Not exec(): no nested event loop, the caller's continuation returns at once.
    box->open();

    const QString grabTo = qEnvironmentVariable("QV_GRAB_MESSAGE_TO");
    if (!grabTo.isEmpty()) {
        QTimer::singleShot(300, box, [box, grabTo] {
            box->grab().save(grabTo, "PNG");
            box->accept();
        });
    }
    return box;
}
