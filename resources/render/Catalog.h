#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The texts of one language (<lang>.json): a flat object of key -> text. Keys starting with "_" hold
// facts about the file itself, such as "_language", the language's English name (which must be there;
// the catalogue check compares it with the language's row in resources/languages.json).
class Catalog {
public:
    static Catalog FromJson(const QByteArray& json, const QString& fileName);

    // The text of a key; throws RenderError naming the picture when the key is missing.
    QString Text(const QString& key, const QString& picture);
    // Keys that no picture asked for so far (worth a warning: a typo in a key, or a leftover).
    QStringList UnusedKeys() const;

private:
    QString fileName_;
    QHash<QString, QString> texts_;
    QSet<QString> used_;
};
