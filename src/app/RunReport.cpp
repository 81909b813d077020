/*
 * Writes a text report of a failed run into the folder of --report. ReportFailure takes the
 * session, the run record and one time stamp, has the text and the file name made from them, and
 * passes both to WriteRunReport. That makes the folder, saves the file and only then removes the
 * oldest reports beyond the limit. File names begin with a fixed-width UTC time, and the removal
 * relies on this to tell old from new.
 */
#include "app/RunReport.h"

#include "app/ErrorCodes.h"
#include "app/LanguageTable.h"
#include "app/ProgramSettings.h"
#include "app/RouterText.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Only a first, broad selection; IsReportName checks the exact form before a file is counted or
// removed.
const QString ReportPattern = QStringLiteral("orvane-report-*.txt");

std::string LanguageText(int languageId) {
    const LanguageRow* row = FindLanguage(languageId);
    if (row == nullptr) {
        return "unknown (" + std::to_string(languageId) + ")";
    }
    std::string text = row->Name;
    if (*row->CommandSwitch != '\0') {
        text += std::string(" (") + row->CommandSwitch + ")";
    }
    return text;
}

std::string ProxyText(const std::optional<std::string>& proxy) {
    if (!proxy) {
        return "not asked in this run";
    }
    return proxy->empty() ? "none" : PrintableText(*proxy);
}

// A value from outside that may not have been read yet.
std::string KnownText(const std::string& value) {
    return value.empty() ? "not known" : PrintableText(value);
}

// The Z is plain text in the format and converts nothing, so the time passed in must already be
// UTC.
std::string UtcText(const QDateTime& utc) {
    return ToSystemText(utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
}

void AddLine(std::string& text, std::string_view label, std::string_view value) {
    text.append(label).append(": ").append(value).append("\n");
}

std::string StepLine(const RecordedStep& step) {
    std::string duration = step.DurationMs >= 0 ? std::to_string(step.DurationMs) + " ms" : "-";
    // Aligns the duration to the right in nine columns: "12 ms" gets 4 blanks and "-" gets 8.
    // Without the size test the unsigned difference would wrap round for a longer text.
    duration.insert(0, duration.size() < 9 ? 9 - duration.size() : 0, ' ');
    return "  " + UtcText(step.StartedUtc) + duration + "  " + step.Category + "  " + step.Asked + ": " +
           step.Concluded + "\n";
}

// A report of ours, by its whole name: only these are ever removed.
bool IsReportName(const QString& name) {
    // Must match what RunReportFileName builds: date, time, milliseconds and code. If the two
    // drift apart, new reports are no longer recognised and never removed.
    static const QRegularExpression Form(QStringLiteral("^orvane-report-\\d{8}-\\d{6}-\\d{3}-\\d+\\.txt$"));
    return Form.match(name).hasMatch();
}

// A report file of this user's own: a plain file (not a link) of its name and owner. Only those are
// counted and removed; in a folder shared with others, their files stay as they are.
bool IsOwnReport(const QDir& folder, const QString& name) {
    // lstat looks at a link itself and not at its target, so a link with a report's name fails the
    // plain file test.
    struct stat file {};
    return IsReportName(name) && ::lstat(QFile::encodeName(folder.filePath(name)).constData(), &file) == 0 &&
           S_ISREG(file.st_mode) && file.st_uid == ::geteuid();
}

// Sorting by name puts the oldest first, because the time stamp leads and has a fixed width. With
// 12 reports and 10 to keep, the loop removes entries 0 and 1 and stops at 2, as 2 + 10 is not
// below 12; with 10 or fewer it removes none.
void RemoveOldReports(QDir folder) {
    QStringList reports =
        folder.entryList({ReportPattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    reports.removeIf([&folder](const QString& name) { return !IsOwnReport(folder, name); });
    for (qsizetype i = 0; i + KeptReports < reports.size(); ++i) {
        folder.remove(reports.at(i));
    }
}

// Makes the folder and those above it that are missing, each only for this user (0700); folders that
// exist keep their mode. False when one cannot be made or is no folder.
bool MakePrivatePath(const QString& path) {
    const QString absolute = QDir(path).absolutePath();
    QString made;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        const QByteArray name = QFile::encodeName(made);
        // EEXIST is the usual case for the upper folders. It is also what a plain file in the way
        // gives, so the check at the end must confirm that the whole path is a folder.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return QFileInfo(absolute).isDir();
}

} // namespace

std::string RunReportText(const SessionState& session, const RunRecord& record, const QDateTime& writtenUtc) {
    std::string text = "orvane-wizard run report\n\n";
    AddLine(text, "Written", UtcText(writtenUtc));
    AddLine(text, "Version", ORVANE_VERSION);
    AddLine(text, "Language", LanguageText(session.LanguageId));
    AddLine(text, "Error code", ErrorCodeReportText(session.ErrorCode));
    AddLine(text, "Steps of the pages",
            "Install Device " + std::to_string(session.InstallDeviceStep) + ", Internet Setting " +
                std::to_string(session.InternetSettingStep) + ", Network Status " +
                std::to_string(session.NetworkStatusStep));
    // The record's name goes first and the session's is the fallback; only when both are empty
    // does the report say that none was read.
    const std::string& adapter = record.AdapterName.empty() ? session.AdapterName : record.AdapterName;
    AddLine(text, "Adapter", adapter.empty() ? "not read in this run" : PrintableText(adapter));
    AddLine(text, "PC address", DottedQuadText(session.PcAddress));
    AddLine(text, "PC gateway", DottedQuadText(session.PcGateway));
    AddLine(text, "Router address", DottedQuadText(session.RouterAddress));
    AddLine(text, "NetworkManager",
            session.IsVistaOrLater ? "not reachable on the system bus (the user switches the adapter to DHCP)"
                                   : "reachable on the system bus");
    AddLine(text, "Connection type", WanTypeText(session.WanType));
    AddLine(text, "Router's WAN gateway", KnownText(session.WanGateway));
    AddLine(text, "Router's DNS server", KnownText(session.WanDns));
    AddLine(text, "Proxy", ProxyText(record.Proxy));

    text += "\nMarkers on the router's pages (last read of each page):\n";
    if (record.PageMarkers().empty()) {
        text += "  no page read\n";
    }
    for (const auto& [page, markers] : record.PageMarkers()) {
        text += "  " + page + ": " + markers + "\n";
    }

    text += "\nSteps (start in UTC, duration, log category, what was asked: what it concluded):\n";
    // When 230 steps were added, the record holds the newest 200 and this line tells of the other
    // 30.
    if (record.DroppedSteps() != 0) {
        text += "  earlier steps left out: " + std::to_string(record.DroppedSteps()) + "\n";
    }
    for (const RecordedStep& step : record.Steps()) {
        text += StepLine(step);
    }
    return text;
}

// A time of 09:08:07.006 gives "090807-006" after the date. The milliseconds keep reports of the
// same second apart, and the code comes last so that it does not disturb the order by time.
QString RunReportFileName(const QDateTime& writtenUtc, ErrorId code) {
    return QStringLiteral("orvane-report-%1-%2.txt")
        .arg(writtenUtc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(CodeNumber(code));
}

// The problem text is set only when the result is false. The folder must come first, since the
// file cannot be opened without it.
bool WriteRunReport(const QString& folder, const QString& fileName, std::string_view text, QString& problem) {
    const QDir dir(folder);
    if (!MakePrivatePath(folder)) {
        const QFileInfo info(folder);
        problem = info.exists() && !info.isDir() ? QStringLiteral("a file stands where the folder should be")
                                                 : QStringLiteral("the folder cannot be made");
        return false;
    }
    // QSaveFile writes to a temporary file and gives it the final name at commit, so a failed
    // write leaves no half report. The permissions are set before the first byte is written, and
    // the first step that fails skips the rest.
    QSaveFile file(dir.filePath(fileName));
    // Readable by this user alone, whatever the umask: the report names the user's network.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        problem = file.errorString();
        return false;
    }
    // Runs only after the commit, so a report that could not be written costs no older one.
    RemoveOldReports(dir);
    return true;
}

void ReportFailure() {
    const std::string& folder = Settings().ReportFolder;
    if (folder.empty()) {
        return;
    }
    const SessionState& session = Session();
    // One time for both the name and the "Written" line, so the two agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString problem;
    if (WriteRunReport(FromSystemText(folder), RunReportFileName(now, session.ErrorCode),
                       RunReportText(session, CurrentRunRecord(), now), problem)) {
        return;
    }
    // One line per folder: the wizard goes on, and the user is not told again at every failure.
    static std::string toldAbout;
    // The text starts empty and an empty folder has returned above, so the first failure is always
    // told.
    if (toldAbout != folder) {
        toldAbout = folder;
        // Both values go into one arg call, so a "%2" within the folder's name is not taken for
        // the second placeholder.
        qWarning().noquote() << QStringLiteral("orvane-wizard: no run report written into %1: %2")
                                    .arg(FromSystemText(PrintableText(folder)), problem);
    }
}
