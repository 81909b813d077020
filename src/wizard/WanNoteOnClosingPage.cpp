// The closing page's note on the router's WAN address: what it means when the router stands behind
// another router or on an address its provider shares, and what to do. Information only: the page
// and its finish picture work the same with or without it.
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

namespace {

// The finish picture beside the note: at the right of the content area, level with the note's middle.
constexpr QPoint FinishBesideNote{381, 335};

} // namespace

void TMainForm::ShowWanNote(WanNote note) {
    const char16_t* picture = nullptr;
    if (note == WanNote::DoubleNat) {
        picture = u"NSP2NOTEDOUBLENAT";
    } else if (note == WanNote::SharedAddress) {
        picture = u"NSP2NOTESHAREDADDR";
    }
    if (picture == nullptr) {
        HideWanNote();
        return;
    }
    ShowPicture(NetworkStatusWanNoteIB, picture);
    NetworkStatusStep2ImgIB->move(FinishBesideNote);
}

void TMainForm::HideWanNote() {
    if (NetworkStatusWanNoteIB == nullptr) {
        return;
    }
    NetworkStatusWanNoteIB->hide();
    NetworkStatusWanNoteIB->ClearPicture();
    NetworkStatusStep2ImgIB->move(FinishPlace.topLeft());
}
