#include "SpokenTexts.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QString withoutArrows(QString text) {
    text.remove(u'\u2039');
    text.remove(u'\u203A');
    return text;
}

} // namespace

QString SpokenTexts::asName(const QString& text) {
    return withoutArrows(text).simplified();
}

QString SpokenTexts::asDescription(const QString& text) {
    QStringList lines = withoutArrows(text).split(u'\n');
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void SpokenTexts::addPicture(const Picture& picture, Catalog& catalog) {
    QStringList name;
    QStringList description;
    for (const Element& element : picture.elements) {
        if (element.kind != Element::Kind::Text || element.key.isEmpty())
            continue;
        const QString text = catalog.text(element.key, picture.name);
        m_texts.insert(element.key, asDescription(text));
        if (element.speak == Element::Speak::Name)
            name.append(asName(text));
        else if (element.speak == Element::Speak::Description)
            description.append(asDescription(text));
    }
    QJsonObject spoken{{u"name"_s, name.join(u' ')}};
    if (!description.isEmpty())
        spoken.insert(u"description"_s, description.join(u'\n'));
    m_pictures.insert(picture.name, spoken);
}

void SpokenTexts::addSpokenOnly(const QStringList& keys, Catalog& catalog) {
    for (const QString& key : keys)
        m_texts.insert(key, asDescription(catalog.text(key, u"(spoken only)"_s)));
}

QByteArray SpokenTexts::toJson() const {
    return QJsonDocument(QJsonObject{{u"pictures"_s, m_pictures}, {u"texts"_s, m_texts}})
        .toJson(QJsonDocument::Compact);
}
