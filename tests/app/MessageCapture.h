/*
 * Diverts Qt's messages into one process-wide list that callers read back as a copy. Qt's handler
 * is a plain function with no object, so the list and its mutex are static, and a second capture
 * started while one lives empties the list for both.
 */
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QtGlobal>
#include <vector>

// Every Qt message of the process while it lives (the lines that would reach standard error), with
// its category: "orvane.router", "default" ...
class MessageCapture {
public:
    struct Message {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };

    MessageCapture() {
        {
            const QMutexLocker lock(&Mutex());
            Lines().clear();
        }
        // Installed after the clearing, so nothing this handler takes is wiped.
        previous_ = qInstallMessageHandler(&Take);
    }
    ~MessageCapture() { qInstallMessageHandler(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<Message> Messages() const {
        // Qt calls the handler on whichever thread logs, perhaps during this copy.
        const QMutexLocker lock(&Mutex());
        return Lines();
    }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const QMutexLocker lock(&Mutex());
        // Not passed on to previous_; a null category is stored as empty.
        Lines().push_back({type, QByteArray(context.category != nullptr ? context.category : ""), text});
    }
    static QMutex& Mutex() {
        static QMutex mutex;
        return mutex;
    }
    static std::vector<Message>& Lines() {
        static std::vector<Message> lines;
        return lines;
    }

    QtMessageHandler previous_ = nullptr;
};
