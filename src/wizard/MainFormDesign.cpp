// The window design: every control of the main window with its name, kind, place, size, limits,
// initial text and flags.
#include "ui/ClickLabel.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "ui/SpokenTexts.h"
#include "wizard/MainForm.h"
#include "wizard/PasswordStyle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>

namespace {

// Bits that callers join with |, as in Hidden | Words = 8 + 16 = 24. The enum is unscoped so that
// the joined value converts to the plain unsigned that Picture takes, so its short names are
// visible throughout this file.
enum PictureFlag : unsigned {
    Plain = 0,
    AutoSize = 1u << 0,
    Transparent = 1u << 1,
    HandCursor = 1u << 2,
    Hidden = 1u << 3,
    // What the picture is to assistive technology and the keyboard; without either, a decoration.
    Words = 1u << 4,
    Button = 1u << 5,
};

// Set on each text box and list in place of the 12-pixel font they would inherit from the window.
// The size is in pixels, not points, because the boxes have a fixed height of 27 pixels and the
// text must fit at every font resolution. Liberation Sans stands in where Arial is not installed.
QFont FieldFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

// Makes a picture control without loading a picture. The step lists and page buttons get theirs
// from LoadFixedPictures, once the window first shows or the later pages are dressed. The parent
// owns the control, as with the other helpers here.
TPictureControl* Picture(QWidget* parent, const char* name, QRect place, unsigned flags = Plain) {
    auto* picture = new TPictureControl(parent);
    picture->setObjectName(QLatin1StringView(name));
    picture->SetDesignGeometry(place.x(), place.y(), place.width(), place.height());
    picture->SetAutoSize((flags & AutoSize) != 0);
    picture->SetTransparent((flags & Transparent) != 0);
    picture->SetHandCursor((flags & HandCursor) != 0);
    // A control has one purpose: if both bits were given, Words would win. With neither bit the
    // purpose is left as the control was made, and the caller can still set another, as the
    // crosses of the Network Status page do.
    if ((flags & Words) != 0) {
        picture->SetPurpose(TPictureControl::Purpose::Words);
    } else if ((flags & Button) != 0) {
        picture->SetPurpose(TPictureControl::Purpose::Button);
    }
    // The explicit call matters in both directions. Qt does not show a child added to a parent
    // that is already on screen, which can be the case for the later pages, built after the first
    // frame. An explicitly hidden child stays hidden when its parent is shown.
    picture->setVisible((flags & Hidden) == 0);
    return picture;
}

// The control's object name is also the key under which its picture is looked up, so renaming such
// a control means renaming its catalog entry too.
TPictureControl* DesignPicture(QWidget* parent, const char* name, QRect place, unsigned flags = Plain) {
    TPictureControl* picture = Picture(parent, name, place, flags);
    LoadDesignPicture(picture, QString::fromLatin1(name));
    return picture;
}

// Starts hidden, so the boxes, radio buttons and click areas made inside it need no show() of
// their own: they appear when a step shows the panel. The background is filled from the palette,
// which is how the colour set in DressLaterPages reaches the screen.
QWidget* Panel(QWidget* parent, const char* name, QRect place) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1StringView(name));
    panel->setGeometry(place);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// Boxes have one common size, so a form gives only their corners. Rows are 28 pixels apart: a box
// at 95 covers 95 to 121, and the next starts at 123, leaving one free pixel row.
QLineEdit* Edit(QWidget* parent, const char* name, int left, int top, const char* text = "") {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(left, top, 153, 27);
    edit->setFont(FieldFont());
    edit->setText(QLatin1StringView(text));
    return edit;
}

QLineEdit* PasswordEdit(QWidget* parent, const char* name, int left, int top) {
    QLineEdit* edit = Edit(parent, name, left, top);
    MakePasswordBox(edit);
    return edit;
}

// Just the round mark, without text: the words are part of the panel's picture, and a ClickArea
// over them takes the clicks. Qt makes radio buttons with the same parent exclusive, so each panel
// is a group of its own and checking one here leaves the other panels' choices alone.
QRadioButton* Radio(QWidget* parent, const char* name, int left, int top, bool checked = false) {
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(QLatin1StringView(name));
    radio->setGeometry(left, top, 13, 12);
    radio->setCursor(Qt::PointingHandCursor);
    radio->setChecked(checked);
    radio->setAutoFillBackground(true);
    return radio;
}

// A click area over the words of the panel's background picture.
TClickLabel* ClickArea(QWidget* parent, const char* name, QRect place) {
    // Must be made after the panel's background picture. Later siblings lie on top in Qt, and
    // under the picture the label would get no mouse clicks.
    auto* label = new TClickLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Entries of the drop-down lists are 19 pixels high.
class ListItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width the base class works out from the entry's text and replaces just the height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 19};
    }
};

QComboBox* DropDownList(QWidget* parent, const char* name, int left, int top) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1StringView(name));
    list->setGeometry(left, top, 153, 27);
    list->setFont(FieldFont());
    list->setEditable(false);
    // The list is the delegate's parent, so the delegate is deleted along with it.
    list->setItemDelegate(new ListItemDelegate(list));
    return list;
}

// Hidden until a step needs it. The shapes come in pairs with the same rectangle: the full-length
// bar first, then the fill, which therefore lies on top of it.
TShapeControl* Shape(QWidget* parent, const char* name, QRect place) {
    auto* shape = new TShapeControl(parent);
    shape->setObjectName(QLatin1StringView(name));
    shape->setGeometry(place);
    shape->hide();
    return shape;
}

// Radio buttons stand at x 8, five pixels below the top of their click areas at x 25.
constexpr int ChoiceTops[4] = {64, 115, 170, 224};
// The index must be 0 to 3, the rows of ChoiceTops; it is not checked. The same index must go to
// ChoiceRadioTop for the matching radio button, or the words and the mark drift apart.
constexpr QRect ChoiceArea(int index) {
    return {25, ChoiceTops[index], 165, 20};
}
// For index 1 this gives 115 + 5 = 120. The button is 12 pixels high, so it covers 120 to 131,
// inside the click area's 115 to 134.
constexpr int ChoiceRadioTop(int index) {
    return ChoiceTops[index] + 5;
}

// Shared by all the connection panels, which therefore cover one another exactly: a step that
// shows one has to hide the one before it.
constexpr QRect ConnectionPanelPlace{60, 135, 440, 260};
constexpr QRect PanelBackgroundPlace{0, 0, 440, 260};
constexpr QRect DescriptionPlace{1, 180, 520, 70};

} // namespace

// Runs early in the constructor, before the language file is loaded, so nothing here may need that
// file. The first page is filled now; the other two stay empty until EnsureAllPagesBuilt, and
// their control members are null until then.
void TMainForm::CreateControls() {
    // Page order of the design: the last one created lies on top until a page is brought to the front.
    InstallDevicePL = new QWidget(this);
    InstallDevicePL->setObjectName(QStringLiteral("InstallDevicePL"));
    // Slightly larger than the 720 by 480 window; the extra 2 columns and 5 rows fall outside it
    // and are cut off.
    InstallDevicePL->setGeometry(0, 0, 722, 485);
    NetworkStatusPL = new QWidget(this);
    NetworkStatusPL->setObjectName(QStringLiteral("NetworkStatusPL"));
    NetworkStatusPL->setGeometry(0, 0, 722, 485);
    InternetSettingPL = new QWidget(this);
    InternetSettingPL->setObjectName(QStringLiteral("InternetSettingPL"));
    InternetSettingPL->setGeometry(0, 0, 722, 485);
    // Each page's background picture covers the whole window, so the page in front hides the others
    // wholly: Qt paints nothing behind it, and the pictures of the pages behind are not decoded until
    // their page comes to the front.
    for (QWidget* page : {InstallDevicePL, NetworkStatusPL, InternetSettingPL}) {
        // This is a promise to Qt that the page paints all of its visible area. A background
        // picture that was smaller or had see-through parts would leave old pixels standing there.
        page->setAttribute(Qt::WA_OpaquePaintEvent);
    }

    CreateInstallDevicePage();
    SetUpKeyboard();
}

void TMainForm::EnsureAllPagesBuilt() {
    // The call queued for after the first frame still comes when something needed the pages
    // earlier. Without this check it would make a second set of controls and overwrite the members
    // that point to the first.
    if (allPagesBuilt_) {
        return;
    }
    // Made in the order of the design, after the first page: their places among the window's
    // controls, in the keyboard's order and for assistive technology are those of the design.
    CreateInternetSettingPage();
    CreateNetworkStatusPage();
    NameFormControls();
    // The faces keep copies of the button pointers, so they can be filled only after the pages are
    // made; before that they would hold null.
    internetSettingFaces_ =
        MakePageFaces(InternetSettingExitBtnIB, InternetSettingBackBtnIB, InternetSettingNextBtnIB);
    networkStatusFaces_ =
        MakePageFaces(NetworkStatusExitBtnIB, NetworkStatusBackBtnIB, NetworkStatusNextBtnIB);
    // The finish picture is a fourth button that only this page has, so it is kept outside
    // PageFaces. Its Over flag keeps its default, false.
    networkStatusFinish_ = {NetworkStatusStep2ImgIB, u"BTNLASTEXIT", u"BTNLASTEXITOVER"};
    // Also needs the finished controls, since it connects to their signals. It must run once per
    // page: a second run would add a second connection, and each click would run its handler
    // twice.
    ConnectHandlers(Page::InternetSetting);
    ConnectHandlers(Page::NetworkStatus);
    ConnectFormHandlers();
    BuildDialogInputs();
    allPagesBuilt_ = true;
    UpdatePageButtonFocus();
    // The later pages are dressed either here or in FormShow, depending on which comes first.
    // Built before the first show, they are left to FormShow, which finds allPagesBuilt_ set.
    // showEvent sets shownOnce_ before it calls FormShow, so pages built by the first step's work,
    // after FormShow has made its check, are dressed here.
    if (shownOnce_) {
        DressLaterPages();
    }
}

// Makes the six pictures that each page has in the same places and stores them in the window's
// members through the reference parameters. Object names are the prefix plus a role:
// "InstallDevice" and "BG0IB" give "InstallDeviceBG0IB". The prefix must therefore match the names
// of the design and, for the background, of the picture catalog.
void TMainForm::CreatePageFrame(QWidget* page, const QString& prefix, TPictureControl*& background,
                                TPictureControl*& exitButton, TPictureControl*& backButton,
                                TPictureControl*& nextButton, TPictureControl*& stepList,
                                TPictureControl*& stepMsg) {
    // Returns a temporary byte array. Its constData() is valid until the end of the statement that
    // calls it, which is enough for Picture and DesignPicture; the pointer must not be kept.
    const auto name = [&prefix](const char* role) {
        return (prefix + QLatin1StringView(role)).toLatin1();
    };
    // Made first, so that everything added to the page later lies above it.
    background = DesignPicture(page, name("BG0IB").constData(), {0, 0, 720, 480});
    exitButton = Picture(page, name("ExitBtnIB").constData(), {494, 424, 67, 26}, HandCursor | Button);
    backButton = Picture(page, name("BackBtnIB").constData(), {565, 424, 70, 26}, HandCursor | Button);
    nextButton = Picture(page, name("NextBtnIB").constData(), {640, 424, 70, 26}, HandCursor | Button);
    for (TPictureControl* button : {exitButton, backButton, nextButton}) {
        // SetPageButtonsEnabled and EnablePageButtonsByRule switch these buttons off and on, and
        // the fade makes that visible.
        button->SetFadeWhenDisabled(true);
    }
    stepList = Picture(page, name("StepListIB").constData(), {530, 70, 180, 66}, AutoSize | Words);
    stepMsg = Picture(page, name("StepMsgIB").constData(), {530, 142, 180, 262}, AutoSize | Words);
}

void TMainForm::CreateInstallDevicePage() {
    QWidget* page = InstallDevicePL;
    CreatePageFrame(page, QStringLiteral("InstallDevice"), InstallDeviceBG0IB, InstallDeviceExitBtnIB,
                    InstallDeviceBackBtnIB, InstallDeviceNextBtnIB, InstallDeviceStepListIB,
                    InstallDeviceStepMsgIB);
    // The three step pictures share one place, so a step shows one of them at a time. They are
    // loaded here by name, while the descriptions below get their pictures later. The step
    // pictures end at 141 + 200 = 341 and the descriptions start at 340; in that shared row the
    // description, made later, lies on top.
    InstallDeviceStep1IB = DesignPicture(page, "InstallDeviceStep1IB", {0, 141, 520, 200}, Hidden);
    InstallDeviceStep2IB = DesignPicture(page, "InstallDeviceStep2IB", {0, 141, 520, 200}, Hidden);
    InstallDeviceStep3IB = DesignPicture(page, "InstallDeviceStep3IB", {0, 141, 520, 200}, Hidden);
    InstallDeviceP1DescIB = Picture(page, "InstallDeviceP1DescIB", {1, 340, 520, 70}, Hidden | Words);
    InstallDeviceP2DescIB = Picture(page, "InstallDeviceP2DescIB", {1, 340, 520, 70}, Hidden | Words);
    InstallDeviceP3DescIB = Picture(page, "InstallDeviceP3DescIB", {1, 340, 520, 70}, Hidden | Words);
    InstallDeviceP4MsgIB = Picture(page, "InstallDeviceP4MsgIB", {1, 140, 520, 70}, Hidden | Words);
    InstallDevice100SB = Shape(page, "InstallDevice100SB", {96, 270, 330, 18});
    InstallDevicePercentSB = Shape(page, "InstallDevicePercentSB", {96, 270, 330, 18});
    // Ties the two shapes together, so both must exist by now: the first is the whole bar, the one
    // passed in is its filled part.
    InstallDevice100SB->SetProgressFill(InstallDevicePercentSB);
}

void TMainForm::CreateInternetSettingPage() {
    QWidget* page = InternetSettingPL;
    CreatePageFrame(page, QStringLiteral("InternetSetting"), InternetSettingBG0IB, InternetSettingExitBtnIB,
                    InternetSettingBackBtnIB, InternetSettingNextBtnIB, InternetSettingStepListIB,
                    InternetSettingStepMsgIB);
    InternetSettingP0DescIB = Picture(page, "InternetSettingP0DescIB", DescriptionPlace, Hidden | Words);
    InternetSettingP4Desc1IB = Picture(page, "InternetSettingP4Desc1IB", DescriptionPlace, Hidden | Words);
    InternetSettingP4Desc2IB = Picture(page, "InternetSettingP4Desc2IB", DescriptionPlace, Hidden | Words);
    // The panels lie above the descriptions made before them and cover the same part of the page.
    // All of them start hidden, and each step shows what it needs.
    CreateConnectionPanels();
    CreateWirelessPanel();
    InternetSetting100SB = Shape(page, "InternetSetting100SB", {96, 278, 330, 18});
    InternetSettingPercentSB = Shape(page, "InternetSettingPercentSB", {96, 278, 330, 18});
    InternetSetting100SB->SetProgressFill(InternetSettingPercentSB);
}

void TMainForm::CreateConnectionPanels() {
    QWidget* page = InternetSettingPL;

    ISWANAllPL = Panel(page, "ISWANAllPL", ConnectionPanelPlace);
    ISWANAllPLBGIB = Picture(ISWANAllPL, "ISWANAllPLBGIB", PanelBackgroundPlace, Words);
    // One choice is checked from the start, so the group is never without an answer. The panel of
    // other types has its own checked default, so a button there is checked even while a choice on
    // this panel applies.
    ISWANAllPLDynamicRB = Radio(ISWANAllPL, "ISWANAllPLDynamicRB", 8, ChoiceRadioTop(0), true);
    ISWANAllPLStaticRB = Radio(ISWANAllPL, "ISWANAllPLStaticRB", 8, ChoiceRadioTop(1));
    ISWANAllPLPPPoERB = Radio(ISWANAllPL, "ISWANAllPLPPPoERB", 8, ChoiceRadioTop(2));
    ISWANAllPLOtherRB = Radio(ISWANAllPL, "ISWANAllPLOtherRB", 8, ChoiceRadioTop(3));
    ISSelectDynamicLbl = ClickArea(ISWANAllPL, "ISSelectDynamicLbl", ChoiceArea(0));
    ISSelectStaticLbl = ClickArea(ISWANAllPL, "ISSelectStaticLbl", ChoiceArea(1));
    ISSelectPPPoELbl = ClickArea(ISWANAllPL, "ISSelectPPPoELbl", ChoiceArea(2));
    ISSelectOtherLbl = ClickArea(ISWANAllPL, "ISSelectOtherLbl", ChoiceArea(3));

    ISWANStaticPL = Panel(page, "ISWANStaticPL", ConnectionPanelPlace);
    ISWANStaticPLBGIB = Picture(ISWANStaticPL, "ISWANStaticPLBGIB", PanelBackgroundPlace, Words);
    StaticIPEB = Edit(ISWANStaticPL, "StaticIPEB", 180, 95, "0.0.0.0");
    StaticMaskEB = Edit(ISWANStaticPL, "StaticMaskEB", 180, 123, "0.0.0.0");
    StaticGatewayEB = Edit(ISWANStaticPL, "StaticGatewayEB", 180, 151, "0.0.0.0");
    StaticDNS1EB = Edit(ISWANStaticPL, "StaticDNS1EB", 180, 179, "0.0.0.0");
    StaticDNS2EB = Edit(ISWANStaticPL, "StaticDNS2EB", 180, 207, "0.0.0.0");

    ISWANPPPoEPL = Panel(page, "ISWANPPPoEPL", ConnectionPanelPlace);
    WANPPPoEPLBGIB = Picture(ISWANPPPoEPL, "WANPPPoEPLBGIB", PanelBackgroundPlace, Words);
    PPPoEUsernameEB = Edit(ISWANPPPoEPL, "PPPoEUsernameEB", 180, 95);
    PPPoEPasswordEB = PasswordEdit(ISWANPPPoEPL, "PPPoEPasswordEB", 180, 123);
    ISWANPPPoEServiceEB = Edit(ISWANPPPoEPL, "ISWANPPPoEServiceEB", 180, 151);

    ISWANOtherPL = Panel(page, "ISWANOtherPL", ConnectionPanelPlace);
    ISWANOtherPLBGIB = Picture(ISWANOtherPL, "ISWANOtherPLBGIB", PanelBackgroundPlace, Words);
    ISSelectPPTPRB = Radio(ISWANOtherPL, "ISSelectPPTPRB", 8, ChoiceRadioTop(0), true);
    ISSelectL2TPRB = Radio(ISWANOtherPL, "ISSelectL2TPRB", 8, ChoiceRadioTop(1));
    ISSelectBigPondRB = Radio(ISWANOtherPL, "ISSelectBigPondRB", 8, ChoiceRadioTop(2));
    ISSelectTeliaRB = Radio(ISWANOtherPL, "ISSelectTeliaRB", 8, ChoiceRadioTop(3));
    ISSelectPPTPLbl = ClickArea(ISWANOtherPL, "ISSelectPPTPLbl", ChoiceArea(0));
    ISSelectL2TPLbl = ClickArea(ISWANOtherPL, "ISSelectL2TPLbl", ChoiceArea(1));
    ISSelectBigPondLbl = ClickArea(ISWANOtherPL, "ISSelectBigPondLbl", ChoiceArea(2));
    ISSelectTeliaLbl = ClickArea(ISWANOtherPL, "ISSelectTeliaLbl", ChoiceArea(3));

    ISWANPPTPPL = Panel(page, "ISWANPPTPPL", ConnectionPanelPlace);
    ISWANPPTPPLBGIB = Picture(ISWANPPTPPL, "ISWANPPTPPLBGIB", PanelBackgroundPlace, Words);
    ISWANPPTPIPEB = Edit(ISWANPPTPPL, "ISWANPPTPIPEB", 180, 95, "0.0.0.0");
    ISWANPPTPMaskEB = Edit(ISWANPPTPPL, "ISWANPPTPMaskEB", 180, 123, "0.0.0.0");
    ISWANPPTPServerIPEB = Edit(ISWANPPTPPL, "ISWANPPTPServerIPEB", 180, 151, "0.0.0.0");
    ISWANPPTPAccountEB = Edit(ISWANPPTPPL, "ISWANPPTPAccountEB", 180, 179);
    ISWANPPTPPasswordEB = PasswordEdit(ISWANPPTPPL, "ISWANPPTPPasswordEB", 180, 207);

    ISWANL2TPPL = Panel(page, "ISWANL2TPPL", ConnectionPanelPlace);
    ISWANL2TPPLBGIB = Picture(ISWANL2TPPL, "ISWANL2TPPLBGIB", PanelBackgroundPlace, Words);
    // DHCP is the starting mode, and it must agree with the three address boxes disabled below.
    // The button is checked before ConnectFormHandlers has connected anything, so no handler runs
    // to bring the boxes into line.
    ISWANL2TPDHCPRB = Radio(ISWANL2TPPL, "ISWANL2TPDHCPRB", 144, 61, true);
    ISWANL2TPStaticIPRB = Radio(ISWANL2TPPL, "ISWANL2TPStaticIPRB", 270, 61);
    ISWANL2TPDHCPLbl = ClickArea(ISWANL2TPPL, "ISWANL2TPDHCPLbl", {160, 56, 100, 20});
    ISWANL2TPStaticIPLbl = ClickArea(ISWANL2TPPL, "ISWANL2TPStaticIPLbl", {286, 56, 100, 20});
    // This form has six rows and so starts higher than the others. The last box is at 80 + 5 * 28
    // = 220 and ends at 247, inside the panel's 260; starting at 95 it would end at 262 and be cut
    // off.
    ISWANL2TPIPEB = Edit(ISWANL2TPPL, "ISWANL2TPIPEB", 180, 80, "0.0.0.0");
    ISWANL2TPMaskEB = Edit(ISWANL2TPPL, "ISWANL2TPMaskEB", 180, 108, "0.0.0.0");
    ISWANL2TPGatewayEB = Edit(ISWANL2TPPL, "ISWANL2TPGatewayEB", 180, 136, "0.0.0.0");
    ISWANL2TPIPEB->setEnabled(false);
    ISWANL2TPMaskEB->setEnabled(false);
    ISWANL2TPGatewayEB->setEnabled(false);
    ISWANL2TPServerIPEB = Edit(ISWANL2TPPL, "ISWANL2TPServerIPEB", 180, 164);
    ISWANL2TPAccountEB = Edit(ISWANL2TPPL, "ISWANL2TPAccountEB", 180, 192);
    ISWANL2TPPasswordEB = PasswordEdit(ISWANL2TPPL, "ISWANL2TPPasswordEB", 180, 220);

    ISWANBigPondPL = Panel(page, "ISWANBigPondPL", ConnectionPanelPlace);
    ISWANBigPondPLBGIB = Picture(ISWANBigPondPL, "ISWANBigPondPLBGIB", PanelBackgroundPlace, Words);
    ISWANBigPondAccountEB = Edit(ISWANBigPondPL, "ISWANBigPondAccountEB", 180, 95);
    ISWANBigPondPasswordEB = PasswordEdit(ISWANBigPondPL, "ISWANBigPondPasswordEB", 180, 123);
    ISWANBigPondServerEB = Edit(ISWANBigPondPL, "ISWANBigPondServerEB", 180, 151);

    ISWANTeliaPL = Panel(page, "ISWANTeliaPL", ConnectionPanelPlace);
    ISWANTeliaPLBGIB = Picture(ISWANTeliaPL, "ISWANTeliaPLBGIB", PanelBackgroundPlace, Words);
    ISWANTeliaUsernameEB = Edit(ISWANTeliaPL, "ISWANTeliaUsernameEB", 180, 95);
    ISWANTeliaPasswordEB = PasswordEdit(ISWANTeliaPL, "ISWANTeliaPasswordEB", 180, 123);
}

void TMainForm::CreateWirelessPanel() {
    // Larger than the connection panels and further left, so it does not use their shared places.
    ISWLANPL = Panel(InternetSettingPL, "ISWLANPL", {20, 135, 460, 270});
    ISWLANPLBGIB = Picture(ISWLANPL, "ISWLANPLBGIB", {0, 0, 460, 270}, Transparent | Words);
    WLANSSIDEB = Edit(ISWLANPL, "WLANSSIDEB", 166, 50, "orvane");
    // The 802.11 standard limits a network name to 32 bytes, which is 32 characters for plain
    // ASCII names.
    WLANSSIDEB->setMaxLength(32);
    // Both lists are made empty; their entries are filled in by the wireless step.
    WLANCHCB = DropDownList(ISWLANPL, "WLANCHCB", 166, 111);
    WLANSecurityCB = DropDownList(ISWLANPL, "WLANSecurityCB", 166, 178);
    WLANKeyEB = Edit(ISWLANPL, "WLANKeyEB", 166, 208);
    // Hidden by itself, so that showing the panel does not bring it up; ApplySecurityChoice sets
    // the key controls to suit the selected entry.
    WLANKeyEB->hide();
    ISWLANWEPKeyIB =
        Picture(ISWLANPL, "ISWLANWEPKeyIB", {0, 212, 165, 25}, AutoSize | Transparent | Hidden | Words);
    KEYDescIB = Picture(ISWLANPL, "KEYDescIB", {322, 215, 135, 25}, AutoSize | Transparent | Words);

    // Two text labels of the form; the wizard reports wrong entries by marks and never shows them.
    SSIDErrLbl = new QLabel(QStringLiteral("SSID should not be blank."), ISWLANPL);
    SSIDErrLbl->setObjectName(QStringLiteral("SSIDErrLbl"));
    SSIDErrLbl->setGeometry(166, 80, 200, 16);
    SSIDErrLbl->hide();
    // Made without text. DressLaterPages colours both labels without checking for null, so they
    // must exist even though they stay hidden.
    WLANKeyErrLbl = new QLabel(ISWLANPL);
    WLANKeyErrLbl->setObjectName(QStringLiteral("WLANKeyErrLbl"));
    WLANKeyErrLbl->setGeometry(166, 238, 200, 16);
    WLANKeyErrLbl->hide();
}

void TMainForm::CreateNetworkStatusPage() {
    QWidget* page = NetworkStatusPL;
    CreatePageFrame(page, QStringLiteral("NetworkStatus"), NetworkStatusBG0IB, NetworkStatusExitBtnIB,
                    NetworkStatusBackBtnIB, NetworkStatusNextBtnIB, NetworkStatusStepListIB,
                    NetworkStatusStepMsgIB);
    // The crosses made further down stand on this picture, which covers 60 to 449 across and 220
    // to 354 down; at y 290 they fall inside it. They must be made after it, or it would hide
    // them.
    NetworkStatusStep1ImgIB = DesignPicture(page, "NetworkStatusStep1ImgIB", {60, 220, 390, 135}, Hidden);
    NetworkStatusStep1MsgIB = Picture(page, "NetworkStatusStep1MsgIB", {1, 145, 520, 70}, Hidden | Words);
    NetworkStatusStep2MsgIB = Picture(page, "NetworkStatusStep2MsgIB", {1, 140, 520, 185}, Hidden | Words);
    // Uses the shared FinishPlace because the picture moves. Its left edge at 170 lies within the
    // width of the WAN note, which runs from 19 to 374, so the two cannot stand side by side
    // unless the picture shifts right.
    NetworkStatusStep2ImgIB =
        Picture(page, "NetworkStatusStep2ImgIB", FinishPlace, HandCursor | Hidden | Button);
    NetworkStatusISPErrIB = Picture(page, "NetworkStatusISPErrIB", {80, 290, 24, 24}, Hidden);
    NetworkStatusWANErrIB = Picture(page, "NetworkStatusWANErrIB", {169, 290, 24, 24}, Hidden);
    NetworkStatusLANErrIB = Picture(page, "NetworkStatusLANErrIB", {295, 290, 24, 24}, Hidden);
    // The QR code of the wireless network and its caption, in the right-hand column below the step
    // list; placed when the code is drawn.
    NetworkStatusJoinCodeIB = new QLabel(page);
    NetworkStatusJoinCodeIB->setObjectName(QStringLiteral("NetworkStatusJoinCodeIB"));
    NetworkStatusJoinCodeIB->hide();
    NetworkStatusJoinCaptionIB =
        Picture(page, "NetworkStatusJoinCaptionIB", {530, 318, 180, 64}, Hidden | Words);
    // The note on the router's WAN address, below the closing page's text and left of the finish
    // picture, which moves aside while it is shown.
    NetworkStatusWanNoteIB = Picture(page, "NetworkStatusWanNoteIB", {19, 312, 356, 96}, Hidden | Words);
    // Each cross tells a screen reader which link failed.
    const struct {
        TPictureControl* Cross;
        const char16_t* Meaning;
    } crosses[] = {
        {NetworkStatusISPErrIB, u"SPOKEN.ispCross"},
        {NetworkStatusWANErrIB, u"SPOKEN.wanCross"},
        {NetworkStatusLANErrIB, u"SPOKEN.lanCross"},
    };
    // The table copies the pointers, so it has to come after the crosses are made.
    for (const auto& [cross, meaning] : crosses) {
        // The three crosses share one catalog picture, so they are made with Picture and loaded
        // here under that common key; DesignPicture would look for one under each control's own
        // name.
        LoadDesignPicture(cross, u"ErrCross");
        // PictureFlag has no bit for this purpose, so it is set directly.
        cross->SetPurpose(TPictureControl::Purpose::Sign);
        cross->setAccessibleName(SpokenText(meaning));
    }
}
