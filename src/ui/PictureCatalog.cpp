#include "ui/PictureCatalog.h"

#include "app/LanguageResources.h"
#include "ui/PictureControl.h"

#include <QImage>

EResNotFound::EResNotFound(const std::string& name) : std::runtime_error("Resource " + name + " not found") {}

namespace {

QImage ReadPicture(QStringView root, QStringView name) {
    QImage picture(QStringLiteral(":%1/%2").arg(root, name));
    if (picture.isNull()) {
        throw EResNotFound(name.toString().toStdString());
    }
    return picture;
}

} // namespace

void LoadPicture(TPictureControl* control, QStringView name) {
    control->SetPicture(ReadPicture(LanguageResources::ResourceRoot, name));
}

void ShowPicture(TPictureControl* control, QStringView name, QWidget* panel) {
    if (panel != nullptr) {
        panel->setVisible(true);
    } else {
        control->setVisible(true);
    }
    LoadPicture(control, name);
}

void LoadDesignPicture(TPictureControl* control, QStringView name) {
    control->SetPicture(ReadPicture(u"/design", name));
}
