#pragma once

#include <QStringView>
#include <QWidget>
#include <stdexcept>
#include <string>

class TPictureControl;

// Raised when a picture name is missing from the language resource file (or its size cannot be read).
// It ends the running event handler; the handler guard shows it in the standard error box.
class EResNotFound : public std::runtime_error {
public:
    explicit EResNotFound(const std::string& name);
};

// Loads the named picture of the language resource file into the control, replacing its picture, and
// gives the control the picture's words as its accessible name and description. The picture itself is
// decoded when the control first paints it.
void LoadPicture(TPictureControl* control, QStringView name);

// Makes the control visible (or, for a panel background, the panel that holds it), then loads the name.
void ShowPicture(TPictureControl* control, QStringView name, QWidget* panel = nullptr);

// Loads a picture of the window designs, compiled into the program (":/design/<name>"); it holds no
// words, so the control's accessible name is left as it is.
void LoadDesignPicture(TPictureControl* control, QStringView name);
