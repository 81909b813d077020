// The catalogue of error codes against the codes the user can meet: each has its row, with the
// dialog, picture, password box and follow-up of its message; and every message that a dialog shows
// is there, with the words a screen reader says for it, in every language file of the build.
#include "app/ErrorCodes.h"

#include "resources/LanguageRows.h"
#include "support/LanguageFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using enum MessageFollowUp;
using enum ErrorShownIn;

struct ExpectedRow {
    int Number;
    ErrorShownIn ShownIn;
    const char* Picture;
    bool PasswordControls;
    MessageFollowUp FollowUp;
};

// Every code of the wizard, as the user meets it.
const std::vector<ExpectedRow> Codes{
    {10000, MessageDialog, "ERRIDLAN", false, RepeatDetection},
    {10010, MessageDialog, "ERRIDDHCP", false, SwitchToDhcpThenRepeatDetection},
    {10011, MessageDialog, "ERRIDDHCP", false, None},
    {10012, MessageDialog, "ERRIDDHCPDENIED", false, None},
    {10020, MessageDialog, "ERRIDLOGIN", false, None},
    {10030, MessageDialog, "ERRIDPWD", true, TakePasswordThenRepeatDetection},
    {10040, MessageDialog, "ERRIDWAN", false, RepeatDetection},
    {10050, MessageDialog, "ERRIDRESET", false, None},
    {10090, MessageDialog, "ERRIDLAN", false, RepeatDetection},
    {11000, InputMarks, "", false, None},
    {11010, MessageDialog, "ERRIDLAN", false, None},
    {12000, MessageDialog, "ERRIDLAN", false, RepeatStatusCheck},
    {12010, MessageDialog, "ERRIDLAN", false, RepeatStatusCheck},
    {12020, MessageDialog, "ERRIDWAN", false, RepeatStatusCheck},
    {12030, MessageDialog, "ERRNSSETTING", false, BackToConnectionType},
    {12031, MessageDialog, "ERRNSDNS", false, BackToConnectionType},
    {12032, ProxyDialog, "ERRNSPROXY", false, RepeatStatusCheck},
    {12090, MessageDialog, "ERRNSSUPPORT", false, None},
};

TEST(ErrorCodes, EveryCodeHasItsRowAndNoOtherRowIsThere) {
    ASSERT_EQ(ErrorCodeRows().size(), Codes.size());
    for (const ExpectedRow& expected : Codes) {
        SCOPED_TRACE(expected.Number);
        const ErrorCodeRow* row = FindErrorCodeRow(static_cast<ErrorId>(expected.Number));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(CodeNumber(row->Code), expected.Number);
        EXPECT_EQ(row->ShownIn, expected.ShownIn);
        EXPECT_EQ(row->Picture, expected.Picture);
        EXPECT_EQ(row->PasswordControls, expected.PasswordControls);
        EXPECT_EQ(row->FollowUp, expected.FollowUp);
        EXPECT_FALSE(row->ReportText.empty());
        EXPECT_EQ(ErrorCodeReportText(row->Code),
                  std::to_string(expected.Number) + " (" + std::string(row->ReportText) + ")");
        // The message dialog shows its own codes only; the others keep the picture shown last.
        EXPECT_EQ(FindMessageRow(row->Code) == row, expected.ShownIn == MessageDialog);
    }
    EXPECT_EQ(FindErrorCodeRow(ErrorId::None), nullptr);
    EXPECT_EQ(FindErrorCodeRow(static_cast<ErrorId>(4711)), nullptr);
    EXPECT_EQ(ErrorCodeReportText(static_cast<ErrorId>(4711)), "4711");
}

// Where NetworkManager is out of reach, 10010 asks the user to switch the adapter by hand, and its OK
// only closes; no other code changes with it.
TEST(ErrorCodes, TheDhcpMessageAsksForTheSwitchByHandWhereTheWizardCannotMakeIt) {
    const ErrorCodeRow* byHand = FindMessageRow(ErrorId::DhcpServerFound, false);
    ASSERT_NE(byHand, nullptr);
    EXPECT_EQ(byHand->Picture, "ERRIDDHCPMANUAL");
    EXPECT_EQ(byHand->SpokenText, "ERRIDDHCPMANUAL");
    EXPECT_EQ(byHand->FollowUp, None);
    EXPECT_EQ(byHand->ReportText, FindErrorCodeRow(ErrorId::DhcpServerFound)->ReportText);
    for (const ErrorCodeRow& row : ErrorCodeRows()) {
        if (row.Code != ErrorId::DhcpServerFound) {
            EXPECT_EQ(FindMessageRow(row.Code, false), FindMessageRow(row.Code, true)) << row.Code;
        }
    }
}

// The rows whose message a dialog shows, the by-hand switch's among them.
std::vector<ErrorCodeRow> DialogRows() {
    std::vector<ErrorCodeRow> rows;
    for (const ErrorCodeRow& row : ErrorCodeRows()) {
        if (row.ShownIn != InputMarks) {
            rows.push_back(row);
        }
    }
    rows.push_back(*FindMessageRow(ErrorId::DhcpServerFound, false));
    return rows;
}

QString Text(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

class MessagesInEveryLanguage : public testing::TestWithParam<LanguageRow> {};

TEST_P(MessagesInEveryLanguage, HoldTheirPictureAndTheirSpokenWords) {
    const QString file = QDir(testsupport::BinFolder()).filePath(QLatin1StringView(GetParam().FileName));
    const QString root = QStringLiteral("/error-codes-test");
    ASSERT_TRUE(QResource::registerResource(file, root)) << file.toStdString();
    QFile texts(QStringLiteral(":%1/texts.json").arg(root));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    const QJsonObject pictures =
        QJsonDocument::fromJson(texts.readAll()).object().value(u"pictures").toObject();
    for (const ErrorCodeRow& row : DialogRows()) {
        SCOPED_TRACE(row.Picture);
        const QImage picture(QStringLiteral(":%1/%2").arg(root, Text(row.Picture)));
        EXPECT_FALSE(picture.isNull()) << "no picture " << row.Picture << " for the code " << row.Code;
        const QJsonObject spoken = pictures.value(Text(row.SpokenText)).toObject();
        EXPECT_FALSE(spoken.value(u"name").toString().trimmed().isEmpty()) << "no words " << row.SpokenText;
        EXPECT_FALSE(spoken.value(u"description").toString().trimmed().isEmpty())
            << "no words " << row.SpokenText;
    }
    QResource::unregisterResource(file, root);
}

INSTANTIATE_TEST_SUITE_P(Languages, MessagesInEveryLanguage, testing::ValuesIn(LanguageRows),
                         [](const auto& language) {
                             std::string name = language.param.FileName;
                             return name.substr(3, name.size() - 3 - 4);
                         });

} // namespace
