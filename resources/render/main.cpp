// orvane-render-texts: renders the language pictures of one catalogue and writes the two .qrc files
// that pack them: the 1x pictures with the spoken texts, and their twins drawn at 2x. Runs at build time on
// the offscreen platform; any text that does not fit fails the build.

#include "Catalog.h"
#include "Layout.h"
#include "PictureRenderer.h"
#include "RenderError.h"
#include "SpokenTexts.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RenderError(u"cannot read %1: %2"_s.arg(path, file.errorString()));
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw RenderError(u"cannot write %1: %2"_s.arg(path, file.errorString()));
}

// Loads the given font files into the application and returns the families they hold, so that the
// pictures never depend on the fonts installed on the build machine.
QStringList LoadFonts(const QStringList& paths) {
    if (paths.isEmpty())
        throw RenderError(u"no --font given"_s);
    QStringList families;
    for (const QString& path : paths) {
        if (!QFile::exists(path))
            throw RenderError(
                u"font file %1 is missing (Debian packages fonts-liberation2, fonts-dejavu-core and "
                u"fonts-noto-cjk)"_s.arg(path));
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            throw RenderError(u"font file %1 could not be loaded"_s.arg(path));
        families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    return families;
}

void CheckFamilies(const QStringList& wanted, const QString& by, const QStringList& loaded) {
    for (const QString& family : wanted)
        if (!loaded.contains(family))
            throw RenderError(u"%1: font family \"%2\" is not in any --font file (loaded: %3)"_s.arg(
                by, family, loaded.join(u", "_s)));
}

// The pictures are stored without their extension, under the names the program asks for; the texts a
// screen reader says for them beside the 1x pictures, as texts.json. `withTexts` is false for the twin
// file of the pictures drawn at 2x, which only a screen of a higher ratio reads.
QByteArray QrcFor(const QStringList& names, bool withTexts) {
    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& name : names)
        qrc += u"  <file alias=\"%1\">%1.png</file>\n"_s.arg(name).toUtf8();
    if (withTexts)
        qrc += "  <file>texts.json</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    return qrc;
}

// The file name of a picture at a scale: "NAME" at 1x, "NAME@2x" at 2x (Qt reads the suffix as the
// picture's device pixel ratio).
QString ScaledName(const QString& name, int scale) {
    return scale == 1 ? name : u"%1@%2x"_s.arg(name).arg(scale);
}

int Run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Renders the language pictures of a text catalogue."_s);
    parser.addHelpOption();
    const QCommandLineOption catalogOption(u"catalog"_s, u"Texts of the language (key-value JSON)."_s,
                                           u"file"_s);
    const QCommandLineOption layoutOption(u"layout"_s, u"Layout of the pictures (JSON)."_s, u"file"_s);
    const QCommandLineOption outputOption(u"output-dir"_s, u"Folder for the PNG files."_s, u"folder"_s);
    const QCommandLineOption qrcOption(u"qrc"_s, u"Resource collection of the 1x pictures to write."_s,
                                       u"file"_s);
    const QCommandLineOption twinQrcOption(
        u"twin-qrc"_s, u"Resource collection of the pictures drawn at 2x to write."_s, u"file"_s);
    const QCommandLineOption fontOption(u"font"_s, u"Font file to use (repeat; first choice first)."_s,
                                        u"file"_s);
    const QCommandLineOption languageFamilyOption(
        u"language-family"_s,
        u"Font family of the language, set before the styles' own (repeat; first choice first)."_s,
        u"family"_s);
    const QCommandLineOption shrunkOption(u"report-shrunk"_s,
                                          u"List the texts set smaller than their style's size."_s);
    parser.addOptions({catalogOption, layoutOption, outputOption, qrcOption, twinQrcOption, fontOption,
                       languageFamilyOption, shrunkOption});
    parser.process(arguments);
    for (const auto& option : {catalogOption, layoutOption, outputOption, qrcOption, twinQrcOption})
        if (!parser.isSet(option))
            throw RenderError(u"--%1 is required"_s.arg(option.names().constFirst()));

    const QStringList families = LoadFonts(parser.values(fontOption));
    const Layout layout = Layout::FromJson(ReadFile(parser.value(layoutOption)));
    CheckFamilies(layout.AllFamilies(), u"layout"_s, families);
    const QStringList languageFamilies = parser.values(languageFamilyOption);
    CheckFamilies(languageFamilies, u"--language-family"_s, families);
    const QString catalogPath = parser.value(catalogOption);
    Catalog catalog = Catalog::FromJson(ReadFile(catalogPath), QFileInfo(catalogPath).fileName());

    const QDir output(parser.value(outputOption));
    if (!output.mkpath(u"."_s))
        throw RenderError(u"cannot create %1"_s.arg(output.path()));

    PictureRenderer renderer(layout, catalog, languageFamilies);
    SpokenTexts spoken;
    // The names stored in each file: the 1x pictures, and their twins drawn at 2x.
    QStringList names;
    QStringList twinNames;
    // Every picture is tried, so that one run names every text that needs shorter wording.
    QStringList failures;
    QStringList shrunk;
    for (const Picture& picture : layout.Pictures()) {
        std::vector<QImage> images;
        try {
            images = renderer.Render(picture, parser.isSet(shrunkOption) ? &shrunk : nullptr);
            spoken.AddPicture(picture, catalog);
        } catch (const RenderError& error) {
            failures.append(error.Message());
            continue;
        }
        for (std::size_t i = 0; i < images.size(); ++i) {
            const QString name = ScaledName(picture.Name, PictureScales[i]);
            const QString path = output.filePath(name + u".png"_s);
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !images[i].save(&file, "PNG") || !file.commit())
                throw RenderError(u"cannot write %1"_s.arg(path));
            (PictureScales[i] == 1 ? names : twinNames).append(name);
        }
    }
    try {
        spoken.AddSpokenOnly(layout.SpokenOnlyKeys(), catalog);
    } catch (const RenderError& error) {
        failures.append(error.Message());
    }
    for (const QString& line : shrunk)
        std::printf("%s\n", qUtf8Printable(line));
    if (!failures.isEmpty())
        throw RenderError(
            u"%1: %2 picture(s) could not be rendered:\n  %3"_s.arg(QFileInfo(catalogPath).fileName())
                .arg(failures.size())
                .arg(failures.join(u"\n  "_s)));
    for (const QString& key : catalog.UnusedKeys())
        std::fprintf(stderr, "orvane-render-texts: warning: %s: key \"%s\" is used by no picture\n",
                     qUtf8Printable(QFileInfo(catalogPath).fileName()), qUtf8Printable(key));
    WriteFile(output.filePath(u"texts.json"_s), spoken.ToJson());
    WriteFile(parser.value(qrcOption), QrcFor(names, true));
    WriteFile(parser.value(twinQrcOption), QrcFor(twinNames, false));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return Run(QCoreApplication::arguments());
    } catch (const RenderError& error) {
        std::fprintf(stderr, "orvane-render-texts: error: %s\n", qUtf8Printable(error.Message()));
        return 1;
    }
}
