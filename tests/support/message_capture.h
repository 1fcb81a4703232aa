/*
 * Diverts Qt's message output into a list while a capture exists. The constructor installs a
 * static handler that appends each message to the capture held in active(), and the destructor
 * reinstalls the handler it replaced.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qvtest {

// Collects the Qt messages (qDebug/qWarning/...) logged while it lives, instead of printing them.
class MessageCapture {
public:
    MessageCapture() {
        active() = this;
        previous_ = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() {
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages;

    bool contains(const QString& text) const {
        for (const QString& m : messages)
            if (m.contains(text)) return true;
        return false;
    }
    QString joined() const { return messages.join(QLatin1Char('\n')); }

private:
    static MessageCapture*& active() {
        static MessageCapture* current = nullptr;
        return current;
    }
    // The message type and context are dropped, and nothing is passed on to the earlier handler,
    // so captured messages are not printed.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (active()) active()->messages.append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace qvtest
