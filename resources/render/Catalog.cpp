/*
 * Parses one language's JSON into a table of texts, hands the texts out by key and records which
 * keys were asked for. FromJson throws RenderError on the first bad entry, so a caller gets a
 * complete catalogue or none. UnusedKeys compares the table with that record, so it means
 * something after the pictures have made their Text calls.
 */
#include "Catalog.h"

#include "RenderError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

Catalog Catalog::FromJson(const QByteArray& json, const QString& fileName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RenderError(
            u"%1: not a JSON object: %2 at offset %3"_s.arg(fileName, error.errorString()).arg(error.offset));
    Catalog catalog;
    catalog.fileName_ = fileName;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            throw RenderError(u"%1: the value of \"%2\" is not a text"_s.arg(fileName, it.key()));
        // The type check above covers "_" keys too, but they stay out of texts_: Text cannot
        // return them and UnusedKeys does not list them.
        if (it.key().startsWith(u'_'))
            continue;
        const QString text = it.value().toString();
        if (text.trimmed().isEmpty())
            throw RenderError(u"%1: the text of \"%2\" is empty"_s.arg(fileName, it.key()));
        catalog.texts_.insert(it.key(), text);
    }
    // Read from the JSON object, since texts_ holds no "_" keys; a missing key also gives an empty
    // string here.
    if (object.value("_language"_L1).toString().isEmpty())
        throw RenderError(u"%1: no \"_language\" key with the language's English name"_s.arg(fileName));
    return catalog;
}

QString Catalog::Text(const QString& key, const QString& picture) {
    const auto found = texts_.constFind(key);
    if (found == texts_.cend())
        throw RenderError(u"picture %1: key \"%2\" is missing from %3"_s.arg(picture, key, fileName_));
    used_.insert(key);
    return *found;
}

QStringList Catalog::UnusedKeys() const {
    QStringList unused;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        if (!used_.contains(it.key()))
            unused.append(it.key());
    // QHash has no fixed order; sorting keeps the list the same from run to run.
    unused.sort();
    return unused;
}
