/*
 * Creates the mark pictures on a form's panel and remembers them in a fixed table, filled from the
 * front, so that one call can remove them all.
 */
#include "wizard/InputErrorMarks.h"

#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"

void TInputErrorMarks::Add(QWidget* panel, int left, int top) {
    if (count_ >= Capacity) {
        return;
    }
    auto* mark = new TPictureControl(panel);
    mark->setObjectName(QStringLiteral("InputErrorMark"));
    mark->SetDesignGeometry(left, top, MarkSize, MarkSize);
    mark->SetAutoSize(true);
    mark->SetTransparent(true);
    LoadDesignPicture(mark, u"INPUTERRMARK");
    // A screen reader finds the mark beside the field as what it says.
    mark->SetPurpose(TPictureControl::Purpose::Sign);
    mark->setAccessibleName(SpokenText(u"SPOKEN.wrongEntry"));
    mark->show();
    slots_.at(static_cast<std::size_t>(count_)) = mark;
    ++count_;
}

void TInputErrorMarks::Clear() {
    for (QPointer<TPictureControl>& slot : slots_) {
        // A mark destroyed together with its panel has already turned its QPointer null, and
        // deleting null does nothing, so no mark is deleted twice.
        delete slot.data();
        slot.clear();
    }
    count_ = 0;
}
