#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace homenet {

// One message that went over the bus, as a monitor saw it.
struct BusMessage {
    enum class Type { MethodCall, MethodReturn, Error, Signal, Other };
    Type Kind = Type::Other;
    std::uint32_t Serial = 0;
    std::uint32_t ReplySerial = 0;
    QString Sender;
    QString Destination;
    QString Path;
    QString Interface;
    QString Member;
    QString ErrorName;
    // The message allowed the service to ask the user for a password before it answers.
    bool AllowsInteractiveAuthorization = false;
};

// Every message on the private system bus of a home network session (homenet.sh run
// --networkmanager), which a monitor there writes to HOMENET_BUS_CAPTURE in pcap format, as libdbus
// reads them back.
class BusCapture {
public:
    BusCapture();
    ~BusCapture();
    BusCapture(const BusCapture&) = delete;
    BusCapture& operator=(const BusCapture&) = delete;

    // Why the capture cannot be read; empty when it can.
    QString Problem() const { return problem_; }

    // The messages from the start of the session until now: a mark is sent over the bus, and what the
    // monitor wrote before it is read once it has arrived. Nothing when the capture cannot be read.
    std::optional<std::vector<BusMessage>> MessagesUntilNow();

    // The calls of `member` among `messages`, and the answer (return or error) to a call.
    static std::vector<BusMessage> Calls(const std::vector<BusMessage>& messages, const QString& member);
    static std::optional<BusMessage> AnswerTo(const std::vector<BusMessage>& messages,
                                              const BusMessage& call);

private:
    QString file_;
    QString connectionName_;
    std::optional<QDBusConnection> connection_;
    QString problem_;
    int marks_ = 0;
};

} // namespace homenet
