#pragma once

#include <QString>
#include <QStringView>

// The words a screen reader says for the pictures of the language file, packed beside them by the
// build (texts.json): the name and the longer description of each picture, and the catalogue texts by
// key, for the program's own controls that a text of a picture names (an edit box by the field name
// beside it, a radio button by the words of its choice). Empty where the language file has none.
struct SpokenPicture {
    QString Name;
    QString Description;
};

SpokenPicture SpokenPictureText(QStringView picture);
QString SpokenText(QStringView key);
