#include "ui/SpokenTexts.h"

#include "app/LanguageResources.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

namespace {

struct ParsedTexts {
    QByteArray Stored; // the file as the resource holds it, to tell whether the language file changed
    QJsonObject Pictures;
    QJsonObject Texts;
};

// The texts of the language file registered now. Parsed once per language file: a file registered
// later (another language, or the same one again) holds other bytes and is parsed anew.
const ParsedTexts& CurrentTexts() {
    static ParsedTexts parsed;
    const QResource resource(QStringLiteral(":%1/texts.json").arg(LanguageResources::ResourceRoot));
    const QByteArrayView stored = resource.isValid() && resource.data() != nullptr
                                      ? QByteArrayView(resource.data(), resource.size())
                                      : QByteArrayView();
    if (stored == QByteArrayView(parsed.Stored) && !parsed.Stored.isEmpty()) {
        return parsed;
    }
    parsed = ParsedTexts();
    if (stored.isEmpty()) {
        return parsed;
    }
    parsed.Stored = stored.toByteArray();
    const QJsonObject root = QJsonDocument::fromJson(resource.uncompressedData()).object();
    parsed.Pictures = root.value(QLatin1StringView("pictures")).toObject();
    parsed.Texts = root.value(QLatin1StringView("texts")).toObject();
    return parsed;
}

} // namespace

SpokenPicture SpokenPictureText(QStringView picture) {
    const QJsonObject spoken = CurrentTexts().Pictures.value(picture).toObject();
    return {spoken.value(QLatin1StringView("name")).toString(),
            spoken.value(QLatin1StringView("description")).toString()};
}

QString SpokenText(QStringView key) {
    return CurrentTexts().Texts.value(key).toString().simplified();
}
