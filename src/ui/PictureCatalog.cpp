/*
 * Joins a root and a picture name into a resource path and turns the control's refusal of it into
 * an exception.
 */
#include "ui/PictureCatalog.h"

#include "app/LanguageResources.h"
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"

EResNotFound::EResNotFound(const std::string& name) : std::runtime_error("Resource " + name + " not found") {}

namespace {

void SetPictureOf(TPictureControl* control, QStringView root, QStringView name) {
    // Root "/design" and name "x" give ":/design/x".
    if (!control->SetPictureResource(QStringLiteral(":%1/%2").arg(root, name))) {
        throw EResNotFound(name.toString().toStdString());
    }
}

} // namespace

void LoadPicture(TPictureControl* control, QStringView name) {
    // Throws before the words are set, so a missing name leaves the control its old picture and
    // old words.
    SetPictureOf(control, LanguageResources::ResourceRoot, name);
    // The picture's words, for a screen reader, in the language of the picture.
    const SpokenPicture spoken = SpokenPictureText(name);
    control->SetSpokenText(spoken.Name, spoken.Description);
}

void ShowPicture(TPictureControl* control, QStringView name, QWidget* panel) {
    // Shown before loading: if the name is missing, the control or panel stays visible after the
    // exception. With a panel, the control's own visibility is not touched.
    if (panel != nullptr) {
        panel->setVisible(true);
    } else {
        control->setVisible(true);
    }
    LoadPicture(control, name);
}

void LoadDesignPicture(TPictureControl* control, QStringView name) {
    SetPictureOf(control, u"/design", name);
}
