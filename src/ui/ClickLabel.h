#pragma once

#include <QLabel>

// A label that reports clicks; without text and with a transparent background it is a click area over
// the words of a picture beneath it. Given Tab focus (setFocusPolicy), it is a link of those words
// that the keyboard reaches, with the focus mark, and Enter or Space clicks it.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool pressed_ = false;
};
