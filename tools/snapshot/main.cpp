// orvane-snapshot: renders every page and step of the wizard, and both dialogs with each of their
// message pictures, for one language, to PNG files. Used to review the artwork and for the README.
//
//   orvane-snapshot [--lang -FR] [--resources <folder with Res*.rcc>] [--scale 2] --out <folder>
//
// With --scale 2 the windows are drawn as on a screen of device pixel ratio 2 (Qt's scale factor), with
// the pictures drawn at twice the size, and each file holds twice the pixels each way.
//
// The stages are those of SnapshotStages.h: the steps that talk to the network are staged, not run, so
// the tool never reaches the network.
#include "SnapshotStages.h"
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "ui/MessageBox.h"
#include "wizard/MainForm.h"
#include "wizard/WizardRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

namespace {

// The value of --scale, read before the application exists: Qt takes its scale factor at start-up.
QByteArray ScaleArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--scale" && i + 1 < argc) {
            return argv[i + 1];
        }
        if (argument.startsWith("--scale=")) {
            return argument.mid(8);
        }
    }
    return "1";
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QByteArray scale = ScaleArgument(argc, argv);
    if (scale != "1" && scale != "2") {
        std::fprintf(stderr, "--scale must be 1 or 2\n");
        return 2;
    }
    qputenv("QT_SCALE_FACTOR", scale);
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders every step and message of the wizard to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Language switch, e.g. -FR."),
                                      QStringLiteral("switch"));
    const QCommandLineOption resources(
        QStringLiteral("resources"),
        QStringLiteral("Folder holding the language files (default: beside this program)."),
        QStringLiteral("folder"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                 QStringLiteral("folder"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Device pixel ratio to draw at: 1 (default) or 2."),
                                         QStringLiteral("ratio"), QStringLiteral("1"));
    parser.addOptions({language, resources, out, scaleOption});
    parser.process(application);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    QDir outFolder(parser.value(out));
    if (!outFolder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(parser.value(out)));
        return 2;
    }

    MessageBox::SetRecording(true);
    Session().LanguageId = ChooseLanguageId(parser.value(language).toStdString());
    const QStringList folders =
        parser.isSet(resources) ? QStringList{parser.value(resources)} : LanguageResources::DefaultFolders();
    WizardWindows windows = CreateWizardWindows(folders);
    if (!windows.MainForm->ShowWizard()) {
        std::fprintf(stderr, "the language file %s was not found\n",
                     qPrintable(LanguageFileName(Session().LanguageId)));
        return 1;
    }
    int unwritten = 0;
    const int failures =
        VisitEveryStage(*windows.MainForm, [&outFolder, &unwritten](QWidget& window, const QString& name) {
            // At --scale 2 the window's picture holds twice the pixels each way.
            const QString path = outFolder.filePath(name + QStringLiteral(".png"));
            if (!window.grab().save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                ++unwritten;
            }
        });
    Session().ResourceLibrary.reset();
    return failures == 0 && unwritten == 0 ? 0 : 1;
}
