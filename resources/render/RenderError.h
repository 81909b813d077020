#pragma once

#include <QString>

// The one failure of the renderer: a message for the build log that names the picture, the key or the
// file at fault. main() prints it and fails the build step.
class RenderError {
public:
    explicit RenderError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
