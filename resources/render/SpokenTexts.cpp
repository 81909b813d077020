/*
 * Collects the spoken words in two JSON objects, pictures by name and texts by key, which grow
 * with each add call until ToJson() writes out what is there. Words are fetched from the catalogue
 * and cleaned before they are stored; adding a key or picture again replaces its entry.
 */
#include "SpokenTexts.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QString WithoutArrows(QString text) {
    text.remove(u'\u2039');
    text.remove(u'\u203A');
    return text;
}

} // namespace

QString SpokenTexts::AsName(const QString& text) {
    return WithoutArrows(text).simplified();
}

QString SpokenTexts::AsDescription(const QString& text) {
    QStringList lines = WithoutArrows(text).split(u'\n');
    for (QString& line : lines)
        line = line.simplified();
    // A null string equals an empty one, so blank lines go too: "Next ›", an empty line and "Go
    // on" become "Next" and "Go on".
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void SpokenTexts::AddPicture(const Picture& picture, Catalog& catalog) {
    QStringList name;
    QStringList description;
    for (const Element& element : picture.Elements) {
        if (element.Shape != Element::Kind::Text || element.Key.isEmpty())
            continue;
        const QString text = catalog.Text(element.Key, picture.Name);
        texts_.insert(element.Key, AsDescription(text));
        if (element.SpokenAs == Element::Speak::Name)
            name.append(AsName(text));
        else if (element.SpokenAs == Element::Speak::Description)
            description.append(AsDescription(text));
    }
    // The name is written even when empty, the description only if some text is marked for it.
    QJsonObject spoken{{u"name"_s, name.join(u' ')}};
    if (!description.isEmpty())
        spoken.insert(u"description"_s, description.join(u'\n'));
    pictures_.insert(picture.Name, spoken);
}

void SpokenTexts::AddSpokenOnly(const QStringList& keys, Catalog& catalog) {
    for (const QString& key : keys)
        texts_.insert(key, AsDescription(catalog.Text(key, u"(spoken only)"_s)));
}

QByteArray SpokenTexts::ToJson() const {
    return QJsonDocument(QJsonObject{{u"pictures"_s, pictures_}, {u"texts"_s, texts_}})
        .toJson(QJsonDocument::Compact);
}
