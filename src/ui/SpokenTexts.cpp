/*
 * Looks up screen reader words in the JSON resource of the registered language file. Both lookups
 * go through one cached parse, which is redone when the language generation changes; a missing key
 * or a value of another type gives an empty string.
 */
#include "ui/SpokenTexts.h"

#include "app/LanguageResources.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

namespace {

struct ParsedTexts {
    unsigned Generation = 0; // the language file's generation they were read under
    QJsonObject Pictures;
    QJsonObject Texts;
};

// The texts of the language file registered now, parsed once per registered language file.
const ParsedTexts& CurrentTexts() {
    static ParsedTexts parsed;
    const unsigned generation = LanguageResources::Generation();
    if (parsed.Generation == generation) {
        return parsed;
    }
    // The new generation is recorded before the file is read, so a missing or malformed file
    // leaves both objects empty and is not tried again until the generation changes.
    parsed = ParsedTexts{generation, {}, {}};
    const QResource resource(QStringLiteral(":%1/texts.json").arg(LanguageResources::ResourceRoot));
    if (!resource.isValid()) {
        return parsed;
    }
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
    // Line breaks and runs of spaces inside the text become single spaces, and both ends are
    // trimmed.
    return CurrentTexts().Texts.value(key).toString().simplified();
}
