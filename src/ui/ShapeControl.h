#pragma once

#include <QColor>
#include <QWidget>

// A rectangle with an outline and a fill, such as the frame and the filled part of a progress bar.
class TShapeControl : public QWidget {
    Q_OBJECT
public:
    explicit TShapeControl(QWidget* parent = nullptr);

    void SetBrushColor(const QColor& color);
    QColor BrushColor() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_{Qt::white};
    QColor pen_{Qt::black};
};
