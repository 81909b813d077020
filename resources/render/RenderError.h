#pragma once

#include <QString>

// The one failure of the renderer: a message for the build log that names the picture, the key or the
// file at fault. main() prints it and fails the build step.
class RenderError {
public:
    explicit RenderError(QString message) : message_(std::move(message)) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};
