// The wizard as assistive technology sees it, through Qt's accessibility interfaces on the offscreen
// platform (what Qt hands on to a screen reader over AT-SPI). At every stage of every page and message,
// placed directly as orvane-snapshot places them, in English and in Simplified Chinese: every control of
// words that the user can see is named, and described, by the words of its picture as the language's
// catalogue gives them; a button is a button that can be pressed; the edit boxes, lists and radio
// buttons are named by the caption beside them; a failure cross says which link failed; the progress
// bars are progress bars with their value; decorations and whatever lies on a page behind the one in
// front are hidden. A picture that changes renames its control, and a growing bar reports its value.
#include "SnapshotStages.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/LanguageCases.h"
#include "support/LanguageFiles.h"
#include "support/WindowDriver.h"
#include "ui/ClickLabel.h"
#include "ui/MessageBox.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::string Text(const QString& text) {
    return text.toStdString();
}

QJsonObject ReadCatalogue(const char* file) {
    QFile json(
        QDir(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/resources/catalog")).filePath(QLatin1StringView(file)));
    EXPECT_TRUE(json.open(QIODevice::ReadOnly)) << Text(json.fileName());
    return QJsonDocument::fromJson(json.readAll()).object();
}

// How the catalogue's words are read: the arrows that point the way on a button are not, white space is
// single blanks, and the lines of a description stay lines.
QString AsName(QString text) {
    text.remove(u'\u2039');
    text.remove(u'\u203A');
    return text.simplified();
}

QString AsLines(const QStringList& texts) {
    QStringList lines;
    for (const QString& text : texts) {
        for (const QString& line : text.split(u'\n')) {
            if (!line.simplified().isEmpty()) {
                lines.append(line.simplified());
            }
        }
    }
    return lines.join(u'\n');
}

struct Spoken {
    QString Name;
    QString Description;
};

// What a picture of the language file is read as, from the catalogue's words: a button by its word, a
// step list by its page, a step message by its title with the step and its text, the key's caption and
// rule and the QR code's caption by their words, a panel by its title and introduction, a description
// or a message by its title and text.
Spoken ExpectedForPicture(const QJsonObject& catalogue, QString picture) {
    const auto text = [&catalogue](const QString& key) {
        const QJsonValue value = catalogue.value(key);
        EXPECT_TRUE(value.isString()) << "no catalogue text " << Text(key);
        return value.toString();
    };
    static const QRegularExpression StepMessage(QStringLiteral("^(ID|IS|NS)STEP\\dMSG$"));
    if (picture.startsWith(QLatin1StringView("BTN"))) {
        picture.remove(QStringLiteral("OVER"));
        return {AsName(text(picture)), {}};
    }
    if (picture.endsWith(QLatin1StringView("STEPLIST"))) {
        const std::map<QString, QString> pages{{QStringLiteral("ID"), QStringLiteral("STEPLIST.install")},
                                               {QStringLiteral("IS"), QStringLiteral("STEPLIST.internet")},
                                               {QStringLiteral("NS"), QStringLiteral("STEPLIST.status")}};
        return {AsName(text(pages.at(picture.left(2)))), {}};
    }
    if (StepMessage.match(picture).hasMatch()) {
        return {AsName(text(picture + u".title"_s)),
                AsLines({text(picture + u".step"_s), text(picture + u".text"_s)})};
    }
    if (picture.startsWith(QLatin1StringView("WEPKEY")) || picture.startsWith(QLatin1StringView("WPAKEY"))) {
        return {AsName(text(picture)), {}};
    }
    if (picture == QLatin1StringView("NSP2QRMSG")) {
        return {AsName(text(picture + u".text"_s)), {}}; // the caption under the QR code
    }
    if (picture == QLatin1StringView("ISWLANPL")) {
        return {AsName(text(picture + u".title"_s)), {}};
    }
    if (picture.startsWith(QLatin1StringView("IS")) && picture.endsWith(QLatin1StringView("PL"))) {
        return {AsName(text(picture + u".title"_s)), AsLines({text(picture + u".intro"_s)})};
    }
    return {AsName(text(picture + u".title"_s)), AsLines({text(picture + u".text"_s)})};
}

// The caption each input is named by, and the words that describe it.
struct InputWords {
    const char* Control;
    const char* Name;
    const char* Description;
};

const InputWords Inputs[] = {
    {"ISWANAllPLDynamicRB", "ISWAN1PL.dynamic", "ISWAN1PL.dynamicNote"},
    {"ISWANAllPLStaticRB", "ISWAN1PL.static", "ISWAN1PL.staticNote"},
    {"ISWANAllPLPPPoERB", "ISWAN1PL.pppoe", "ISWAN1PL.pppoeNote"},
    {"ISWANAllPLOtherRB", "ISWAN1PL.other", "ISWAN1PL.otherNote"},
    {"ISSelectPPTPRB", "ISWAN2PL.pptp", "ISWAN2PL.pptpNote"},
    {"ISSelectL2TPRB", "ISWAN2PL.l2tp", "ISWAN2PL.l2tpNote"},
    {"ISSelectBigPondRB", "ISWAN2PL.bigpond", "ISWAN2PL.bigpondNote"},
    {"ISSelectTeliaRB", "ISWAN2PL.telia", "ISWAN2PL.teliaNote"},
    {"StaticIPEB", "FIELD.ipAddress", nullptr},
    {"StaticMaskEB", "FIELD.subnetMask", nullptr},
    {"StaticGatewayEB", "FIELD.gateway", nullptr},
    {"StaticDNS1EB", "ISSTATICPL.dns1", nullptr},
    {"StaticDNS2EB", "ISSTATICPL.dns2", nullptr},
    {"PPPoEUsernameEB", "FIELD.userName", nullptr},
    {"PPPoEPasswordEB", "FIELD.password", nullptr},
    {"ISWANPPPoEServiceEB", "ISPPPOEPL.service", "FIELD.optional"},
    {"ISWANPPTPIPEB", "FIELD.ipAddress", nullptr},
    {"ISWANPPTPMaskEB", "FIELD.subnetMask", nullptr},
    {"ISWANPPTPServerIPEB", "ISPPTPPL.server", nullptr},
    {"ISWANPPTPAccountEB", "FIELD.userName", nullptr},
    {"ISWANPPTPPasswordEB", "FIELD.password", nullptr},
    {"ISWANL2TPDHCPRB", "ISL2TPPL.dynamic", "ISL2TPPL.mode"},
    {"ISWANL2TPStaticIPRB", "ISL2TPPL.static", "ISL2TPPL.mode"},
    {"ISWANL2TPIPEB", "FIELD.ipAddress", nullptr},
    {"ISWANL2TPMaskEB", "FIELD.subnetMask", nullptr},
    {"ISWANL2TPGatewayEB", "FIELD.gateway", nullptr},
    {"ISWANL2TPServerIPEB", "ISL2TPPL.server", "ISL2TPPL.serverHint"},
    {"ISWANL2TPAccountEB", "FIELD.userName", nullptr},
    {"ISWANL2TPPasswordEB", "FIELD.password", nullptr},
    {"ISWANBigPondAccountEB", "FIELD.userName", nullptr},
    {"ISWANBigPondPasswordEB", "FIELD.password", nullptr},
    {"ISWANBigPondServerEB", "ISBIGPONDPL.server", "FIELD.optional"},
    {"ISWANTeliaUsernameEB", "FIELD.userName", nullptr},
    {"ISWANTeliaPasswordEB", "FIELD.password", nullptr},
    {"WLANSSIDEB", "ISWLANPL.ssid", "ISWLANPL.ssidHint"},
    {"WLANCHCB", "ISWLANPL.channel", "ISWLANPL.channelHint"},
    {"WLANSecurityCB", "ISWLANPL.security", nullptr},
};

// What a failure cross, the close cross and the error mark say.
const std::map<QString, QString> Signs{
    {QStringLiteral("NetworkStatusISPErrIB"), QStringLiteral("SPOKEN.ispCross")},
    {QStringLiteral("NetworkStatusWANErrIB"), QStringLiteral("SPOKEN.wanCross")},
    {QStringLiteral("NetworkStatusLANErrIB"), QStringLiteral("SPOKEN.lanCross")},
    {QStringLiteral("CaptionXIB"), QStringLiteral("SPOKEN.close")},
    {QStringLiteral("InputErrorMark"), QStringLiteral("SPOKEN.wrongEntry")},
};

// Every node of the accessibility tree below the window.
void CollectNodes(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& nodes) {
    nodes.push_back(node);
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i)) {
            CollectNodes(child, nodes);
        }
    }
}

bool Shown(QAccessibleInterface* node) {
    return !node->state().invisible;
}

class AccessibleStages : public testsupport::WizardTest, public testing::WithParamInterface<LanguageRow> {
protected:
    void SetUp() override {
        const LanguageRow& row = GetParam();
        catalogue_ = ReadCatalogue(row.Catalog);
        ASSERT_FALSE(catalogue_.isEmpty());
        windows_ = WizardWindows();
        Session() = SessionState();
        MessageBox::TakeRecorded();
        Session().LanguageId = row.LanguageId;
        windows_ = CreateWizardWindows({testsupport::BinFolder()});
        ASSERT_TRUE(windows_.MainForm->ShowWizard());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
        ASSERT_TRUE(testsupport::WaitForLaterPages(*windows_.MainForm));
    }

    QString Words(const char* key) const {
        return AsName(catalogue_.value(QLatin1StringView(key)).toString());
    }
    QString Lines(const char* key) const {
        return AsLines({catalogue_.value(QLatin1StringView(key)).toString()});
    }

    // Checks the stage as assistive technology sees it; returns how many named controls it read.
    int CheckStage(QWidget& window, const QString& stage);
    void CheckPicture(QAccessibleInterface* node, const TPictureControl& picture, const QWidget& window);
    void CheckInput(QAccessibleInterface* node, const QWidget& input);

    QJsonObject catalogue_;
};

void AccessibleStages::CheckPicture(QAccessibleInterface* node, const TPictureControl& picture,
                                    const QWidget& window) {
    const std::string control = Text(picture.objectName());
    const TPictureControl::Purpose purpose = picture.PicturePurpose();
    if (purpose == TPictureControl::Purpose::Decoration) {
        EXPECT_FALSE(Shown(node)) << "the decoration " << control << " is shown to assistive technology";
        return;
    }
    const QWidget* front = &window == &Form() ? testsupport::FrontPage(Form()) : &window;
    if (!front->isAncestorOf(&picture)) {
        EXPECT_FALSE(Shown(node)) << control << " lies on a page behind and is shown to assistive technology";
        return;
    }
    if (!Shown(node) || picture.Picture().isNull()) {
        return; // a picture under a panel laid over it, or an empty one
    }
    const QString resource = picture.PictureResource();
    Spoken expected;
    if (const auto sign = Signs.find(picture.objectName()); sign != Signs.end()) {
        expected.Name = AsName(catalogue_.value(sign->second).toString());
        EXPECT_EQ(node->role(),
                  purpose == TPictureControl::Purpose::Button ? QAccessible::Button : QAccessible::Graphic);
    } else {
        ASSERT_TRUE(resource.startsWith(QLatin1StringView(":/lang/")))
            << control << " shows " << Text(resource);
        expected = ExpectedForPicture(catalogue_, resource.mid(7));
    }
    ASSERT_FALSE(expected.Name.isEmpty()) << control;
    EXPECT_EQ(Text(node->text(QAccessible::Name)), Text(expected.Name)) << control;
    EXPECT_EQ(Text(node->text(QAccessible::Description)), Text(expected.Description)) << control;
    if (purpose == TPictureControl::Purpose::Button) {
        EXPECT_EQ(node->role(), QAccessible::Button) << control;
        ASSERT_NE(node->actionInterface(), nullptr) << control;
        EXPECT_TRUE(
            node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << control << " cannot be pressed";
    } else if (purpose == TPictureControl::Purpose::Words) {
        EXPECT_EQ(node->role(), QAccessible::StaticText) << control;
    }
}

void AccessibleStages::CheckInput(QAccessibleInterface* node, const QWidget& input) {
    const std::string control = Text(input.objectName());
    const QString name = node->text(QAccessible::Name);
    for (const InputWords& words : Inputs) {
        if (input.objectName() == QLatin1StringView(words.Control)) {
            if (qobject_cast<const QComboBox*>(&input) != nullptr) {
                // On Linux Qt names a list by its entry; its caption is the label it is labelled by.
                QStringList labels;
                for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
                    labels.append(label->text(QAccessible::Name));
                }
                EXPECT_EQ(Text(labels.join(u'|')), Text(Words(words.Name))) << control;
            } else {
                EXPECT_EQ(Text(name), Text(Words(words.Name))) << control;
            }
            if (words.Description != nullptr) {
                EXPECT_EQ(Text(node->text(QAccessible::Description)), Text(Lines(words.Description)))
                    << control;
            }
            return;
        }
    }
    // The key box is named by the caption picture beside it and described by the key's rule.
    const TMainForm& form = Form();
    if (&input == form.WLANKeyEB) {
        EXPECT_EQ(Text(name), Text(form.ISWLANWEPKeyIB->accessibleName()));
        EXPECT_EQ(Text(node->text(QAccessible::Description)), Text(form.KEYDescIB->accessibleName()));
        const QString caption = form.ISWLANWEPKeyIB->PictureResource().mid(7);
        EXPECT_EQ(Text(name), Text(Words(caption.toLatin1().constData())));
        return;
    }
    if (input.objectName() == QLatin1StringView("InputEB")) {
        const bool password = input.window() == static_cast<QWidget*>(windows_.ErrMsgForm.get());
        EXPECT_EQ(Text(name), Text(Words(password ? "ERRIDPWD.caption" : "ERRNSPROXY.caption")));
        return;
    }
    ADD_FAILURE() << "no words expected for the input " << control;
}

int AccessibleStages::CheckStage(QWidget& window, const QString& stage) {
    SCOPED_TRACE(Text(stage));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    EXPECT_NE(root, nullptr);
    if (root == nullptr) {
        return 0;
    }
    std::vector<QAccessibleInterface*> nodes;
    CollectNodes(root, nodes);
    int named = 0;
    for (QAccessibleInterface* node : nodes) {
        QObject* object = node->object();
        if (auto* picture = qobject_cast<TPictureControl*>(object)) {
            CheckPicture(node, *picture, window);
        } else if (auto* area = qobject_cast<TClickLabel*>(object)) {
            // Over a choice's words the area repeats its radio button: hidden. The message's link is a link.
            if (area->objectName() == QLatin1StringView("RBMsgLbl") && area->isVisible()) {
                EXPECT_TRUE(Shown(node));
                EXPECT_EQ(node->role(), QAccessible::Link);
                EXPECT_EQ(Text(node->text(QAccessible::Name)), Text(Words("ERRIDPWD.link")));
            } else {
                EXPECT_FALSE(Shown(node)) << Text(area->objectName());
            }
        } else if (auto* shape = qobject_cast<TShapeControl*>(object)) {
            if (shape->ProgressFill() != nullptr && shape->isVisible()) {
                EXPECT_TRUE(Shown(node));
                EXPECT_EQ(node->role(), QAccessible::ProgressBar);
                QAccessibleValueInterface* value = node->valueInterface();
                if (value == nullptr) {
                    ADD_FAILURE() << "the progress bar tells no value";
                    continue;
                }
                const int filled =
                    (100 * shape->ProgressFill()->width() + shape->width() / 2) / shape->width();
                EXPECT_EQ(value->currentValue().toInt(), filled);
                EXPECT_EQ(value->minimumValue().toInt(), 0);
                EXPECT_EQ(value->maximumValue().toInt(), 100);
            } else {
                EXPECT_FALSE(Shown(node))
                    << "the filled part of a bar is shown: " << Text(shape->objectName());
            }
        } else if (object != nullptr && Shown(node) &&
                   (qobject_cast<QLineEdit*>(object) != nullptr ||
                    qobject_cast<QComboBox*>(object) != nullptr ||
                    qobject_cast<QRadioButton*>(object) != nullptr) &&
                   static_cast<QWidget*>(object)->window() == &window) {
            CheckInput(node, *static_cast<QWidget*>(object));
        }
        named += Shown(node) && !node->text(QAccessible::Name).isEmpty() ? 1 : 0;
    }
    return named;
}

TEST_P(AccessibleStages, EveryControlTheUserSeesIsReadByItsWords) {
    int stages = 0;
    const int problems = VisitEveryStage(Form(), [this, &stages](QWidget& window, const QString& stage) {
        ++stages;
        EXPECT_GE(CheckStage(window, stage), 2) << Text(stage) << ": hardly anything is read";
    });
    EXPECT_EQ(problems, 0);
    EXPECT_GE(stages, 30) << "fewer stages than the steps and messages of the wizard";
}

INSTANTIATE_TEST_SUITE_P(EnglishAndSimplifiedChinese, AccessibleStages,
                         testing::Values(LanguageRows[0], LanguageRows[5]), [](const auto& row) {
                             std::string name = row.param.Name;
                             std::erase(name, ' ');
                             return name;
                         });

// What assistive technology reads of a control now. (That each change is also announced as it happens
// is seen over AT-SPI, in atspi_test.sh: the offscreen platform has no assistive technology to tell.)
class AccessibleChanges : public testsupport::WizardTest {
protected:
    static QString NameOf(QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    }
};

TEST_F(AccessibleChanges, APictureChangeRenamesItsControl) {
    TMainForm& form = Form();
    const QJsonObject english = ReadCatalogue("en.json");
    EXPECT_EQ(Text(NameOf(form.InstallDeviceStepMsgIB)),
              Text(english.value("IDSTEP1MSG.title"_L1).toString()));
    testsupport::Click(form.InstallDeviceNextBtnIB);
    EXPECT_EQ(Text(NameOf(form.InstallDeviceStepMsgIB)),
              Text(english.value("IDSTEP2MSG.title"_L1).toString()));
    EXPECT_EQ(Text(QAccessible::queryAccessibleInterface(form.InstallDeviceStepMsgIB)
                       ->text(QAccessible::Description)),
              Text(AsLines({english.value("IDSTEP2MSG.step"_L1).toString(),
                            english.value("IDSTEP2MSG.text"_L1).toString()})));
    EXPECT_EQ(Text(NameOf(form.InstallDeviceP2DescIB)), Text(english.value("IDP2MSG.title"_L1).toString()));

    // The key box follows its caption picture.
    ShowPicture(form.ISWLANWEPKeyIB, u"WEPKEY");
    EXPECT_EQ(Text(NameOf(form.WLANKeyEB)), "WEP key:");
    LoadPicture(form.ISWLANWEPKeyIB, u"WPAKEY");
    EXPECT_EQ(Text(NameOf(form.WLANKeyEB)), "WPA-PSK key:");
    // A picture taken away leaves no words behind.
    form.KEYDescIB->ClearPicture();
    EXPECT_TRUE(NameOf(form.KEYDescIB).isEmpty());
}

TEST_F(AccessibleChanges, AGrowingBarReportsItsValue) {
    TMainForm& form = Form();
    StartProgressBar(form.InstallDevice100SB, form.InstallDevicePercentSB);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.InstallDevice100SB);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
    SetProgressWidth(form.InstallDevicePercentSB, form.InstallDevice100SB->width() / 4);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 25);
    SetProgressWidth(form.InstallDevicePercentSB, form.InstallDevice100SB->width());
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 100);
}

} // namespace
