/*
 * Reads back the D-Bus traffic that a monitor records in a pcap file, up to a moment the caller
 * chooses. The constructor takes the file name and the bus address from the environment and opens
 * a named connection of its own. MessagesUntilNow sends a numbered signal over that connection,
 * then rereads the file until the signal turns up and returns what precedes it; Calls and AnswerTo
 * filter such a list. Failures land in problem_, which is not cleared again, so after the first
 * one MessagesUntilNow returns nothing at once.
 */
#include "BusCapture.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstring>
#include <dbus/dbus.h>
#include <memory>

namespace homenet {
namespace {

constexpr int MarkTimeoutMs = 20000;
// pcap: a 24-byte file header, then each record with a 16-byte header before its bytes; the
// writer's own byte order, told by the magic number.
constexpr qsizetype FileHeaderSize = 24;
constexpr qsizetype RecordHeaderSize = 16;
// A file written in the other byte order reads as 0xd4c3b2a1 here and is refused, not swapped.
constexpr std::uint32_t PcapMagic = 0xa1b2c3d4;
// The marks are signals of this interface, named Mark1, Mark2, ...: every monitor sees a signal.
const QString MarkInterface = QStringLiteral("org.orvane.test.Capture");

// Copies the bytes because a record can start at any offset, where a direct 32-bit access could be
// misaligned.
std::uint32_t ReadUint32(const char* bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// libdbus returns null for a header field the message does not have; that becomes a null QString,
// which compares equal to an empty one.
QString Text(const char* text) {
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

BusMessage::Type KindOf(int type) {
    switch (type) {
    case DBUS_MESSAGE_TYPE_METHOD_CALL:
        return BusMessage::Type::MethodCall;
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
        return BusMessage::Type::MethodReturn;
    case DBUS_MESSAGE_TYPE_ERROR:
        return BusMessage::Type::Error;
    case DBUS_MESSAGE_TYPE_SIGNAL:
        return BusMessage::Type::Signal;
    default:
        return BusMessage::Type::Other;
    }
}

// Gives back the reference that dbus_message_demarshal hands to its caller.
struct MessageDeleter {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

// The strings of the result are copies, so nothing in it points into the DBusMessage, which is
// released on return.
std::optional<BusMessage> Demarshal(const QByteArray& bytes) {
    DBusError error;
    dbus_error_init(&error);
    std::unique_ptr<DBusMessage, MessageDeleter> message(
        dbus_message_demarshal(bytes.constData(), static_cast<int>(bytes.size()), &error));
    if (!message) {
        dbus_error_free(&error);
        return std::nullopt;
    }
    DBusMessage* m = message.get();
    BusMessage read;
    read.Kind = KindOf(dbus_message_get_type(m));
    read.Serial = dbus_message_get_serial(m);
    read.ReplySerial = dbus_message_get_reply_serial(m);
    read.Sender = Text(dbus_message_get_sender(m));
    read.Destination = Text(dbus_message_get_destination(m));
    read.Path = Text(dbus_message_get_path(m));
    read.Interface = Text(dbus_message_get_interface(m));
    read.Member = Text(dbus_message_get_member(m));
    read.ErrorName = Text(dbus_message_get_error_name(m));
    read.AllowsInteractiveAuthorization = dbus_message_get_allow_interactive_authorization(m) != 0;
    return read;
}

} // namespace

BusCapture::BusCapture() : file_(qEnvironmentVariable("HOMENET_BUS_CAPTURE")) {
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    // connection_ stays empty on this path; the problem_ set here is what keeps MessagesUntilNow
    // from using it.
    if (file_.isEmpty() || address.isEmpty()) {
        problem_ = QStringLiteral("no bus capture: not started by homenet.sh run --networkmanager");
        return;
    }
    connectionName_ = QStringLiteral("orvane-test-capture-marks");
    connection_ = QDBusConnection::connectToBus(address, connectionName_);
    if (!connection_->isConnected()) {
        problem_ = QStringLiteral("cannot reach the private bus: ") + connection_->lastError().message();
    }
}

BusCapture::~BusCapture() {
    if (connection_) {
        // The object is a reference to the connection Qt keeps under this name, and
        // disconnectFromBus closes that connection only once no such reference is left; hence the
        // reset first.
        connection_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

std::optional<std::vector<BusMessage>> BusCapture::MessagesUntilNow() {
    if (!problem_.isEmpty()) {
        return std::nullopt;
    }
    // A new number for each call, because the file still holds the earlier marks: a second call
    // looking for Mark1 again would stop where the first one did.
    const QString mark = QStringLiteral("Mark") + QString::number(++marks_);
    if (!connection_->send(
            QDBusMessage::createSignal(QStringLiteral("/org/orvane/test/Capture"), MarkInterface, mark))) {
        problem_ = QStringLiteral("cannot send the mark: ") + connection_->lastError().message();
        return std::nullopt;
    }

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < MarkTimeoutMs) {
        QFile file(file_);
        if (!file.open(QIODevice::ReadOnly)) {
            problem_ = QStringLiteral("cannot read the bus capture ") + file_;
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        // A file shorter than its header is not an error: the monitor may not have written it yet.
        // The record loop below then does not run, and the next pass looks again.
        if (bytes.size() >= FileHeaderSize && ReadUint32(bytes.constData()) != PcapMagic) {
            problem_ = QStringLiteral("the bus capture is not in pcap format of this machine's byte order");
            return std::nullopt;
        }
        std::vector<BusMessage> messages;
        // For a first message of 100 bytes the record header is at 24 to 39, the message at 40 to
        // 139 and the next record at 140.
        for (qsizetype at = FileHeaderSize; at + RecordHeaderSize <= bytes.size();) {
            // The captured length is the third 32-bit field of a record header, after the two
            // parts of the time stamp.
            const qsizetype length = ReadUint32(bytes.constData() + at + 8);
            at += RecordHeaderSize;
            if (at + length > bytes.size()) {
                break; // the record the monitor is writing now
            }
            const auto message = Demarshal(bytes.mid(at, length));
            at += length;
            // The record is complete here, so waiting would not make it readable.
            if (!message) {
                problem_ = QStringLiteral("a message of the bus capture cannot be read");
                return std::nullopt;
            }
            if (message->Kind == BusMessage::Type::Signal && message->Interface == MarkInterface &&
                message->Member == mark) {
                // The mark itself is left out, but marks of earlier calls are in the list as
                // ordinary signals.
                return messages;
            }
            messages.push_back(*message);
        }
        QThread::msleep(50);
    }
    problem_ = QStringLiteral("the mark never reached the bus capture");
    return std::nullopt;
}

// Compares the member name alone: calls of the same name on different interfaces or services are
// all returned, in the order of the capture.
std::vector<BusMessage> BusCapture::Calls(const std::vector<BusMessage>& messages, const QString& member) {
    std::vector<BusMessage> calls;
    for (const BusMessage& message : messages) {
        if (message.Kind == BusMessage::Type::MethodCall && message.Member == member) {
            calls.push_back(message);
        }
    }
    return calls;
}

std::optional<BusMessage> BusCapture::AnswerTo(const std::vector<BusMessage>& messages,
                                               const BusMessage& call) {
    for (const BusMessage& message : messages) {
        if ((message.Kind == BusMessage::Type::MethodReturn || message.Kind == BusMessage::Type::Error) &&
            message.ReplySerial == call.Serial && message.Destination == call.Sender) {
            return message;
        }
    }
    return std::nullopt;
}

} // namespace homenet
