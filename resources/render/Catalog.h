#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The texts of one language (<lang>.json): a flat object of key -> text. Keys starting with "_" hold
// facts about the file itself, such as "_language", the language's English name (which must be there;
// the catalogue check compares it with the language's row in resources/languages.json).
class Catalog {
public:
    static Catalog fromJson(const QByteArray& json, const QString& fileName);

    // The text of a key; throws RenderError naming the picture when the key is missing.
    QString text(const QString& key, const QString& picture);
    // Keys that no picture asked for so far (worth a warning: a typo in a key, or a leftover).
    QStringList unusedKeys() const;

private:
    QString m_fileName;
    QHash<QString, QString> m_texts;
    QSet<QString> m_used;
};
