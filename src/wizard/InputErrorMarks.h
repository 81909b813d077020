#pragma once

#include <QPointer>
#include <array>

class QWidget;
class TPictureControl;

// The red arrows that the input checks place at the left edge of a form, one beside each field that
// failed. At most Capacity are shown; a clear removes them all. The marks are children of their form
// panels, which own them; this table only keeps track of them until the next clear.
class TInputErrorMarks {
public:
    static constexpr int Capacity = 10;
    static constexpr int MarkSize = 12;

    // Places a mark at the panel's position; nothing when Capacity marks are shown already.
    void Add(QWidget* panel, int left, int top);
    // Destroys every mark and empties the table.
    void Clear();
    int Count() const { return count_; }

private:
    std::array<QPointer<TPictureControl>, Capacity> slots_{};
    int count_ = 0;
};
