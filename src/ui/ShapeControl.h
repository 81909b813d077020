#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A rectangle with an outline and a fill, such as the frame and the filled part of a progress bar.
class TShapeControl : public QWidget {
    Q_OBJECT
public:
    explicit TShapeControl(QWidget* parent = nullptr);

    void SetBrushColor(const QColor& color);
    QColor BrushColor() const { return brush_; }

    // Makes this shape the outline of a progress bar whose filled part grows from its left inside it:
    // assistive technology then sees one progress bar, whose value is the share of the outline's width
    // that the filled part takes, told anew whenever the filled part changes its width.
    void SetProgressFill(TShapeControl* filled);
    TShapeControl* ProgressFill() const { return progressFill_.data(); }
    // The filled part's width in percent of the outline's (0 to 100); 0 when this is no outline.
    int ProgressPercent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor brush_{Qt::white};
    QColor pen_{Qt::black};
    QPointer<TShapeControl> progressFill_;
    QPointer<TShapeControl> progressOutline_;
};
