#pragma once

#include "Catalog.h"
#include "Layout.h"

#include <QByteArray>
#include <QJsonObject>

// What a screen reader says for the pictures of one language, packed as texts.json beside the pictures
// in the language file: for each picture its name (the texts marked "speak": "name", joined by a blank)
// and its description (those marked "description", one per line), and every catalogue text that a
// picture draws or the layout lists as spoken only, by its key, for the controls that a text names.
class SpokenTexts {
public:
    void AddPicture(const Picture& picture, Catalog& catalog);
    void AddSpokenOnly(const QStringList& keys, Catalog& catalog);
    QByteArray ToJson() const;

    // A text as read aloud: the arrows "‹" and "›" that only point the way on a button are left out,
    // and the white space is made single blanks (a name), or lines are kept (a description).
    static QString AsName(const QString& text);
    static QString AsDescription(const QString& text);

private:
    QJsonObject pictures_;
    QJsonObject texts_;
};
