#pragma once

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

enum class ErrorId : int;
class RunRecord;
struct SessionState;

// The short report of a failure that --report asks for: plain text in English, whatever the wizard's
// language, for the person on the support line. It holds the program's version and language, the error
// code, the adapter, the PC's, gateway's and router's addresses, the markers the router's pages held,
// whether NetworkManager could be reached, the browser's proxy (host and port) and the steps of the run
// with their times and results; never a password, a key, a user name or a proxy's credentials.

// How many reports a folder keeps: the newest; older ones are removed when a new one is written.
inline constexpr int KeptReports = 10;

std::string RunReportText(const SessionState& session, const RunRecord& record, const QDateTime& writtenUtc);

// "orvane-report-<yyyyMMdd-HHmmss-zzz in UTC>-<code>.txt": the names sort by the time they were written.
QString RunReportFileName(const QDateTime& writtenUtc, ErrorId code);

// Writes the text under the file name into `folder` (made when missing, with the folders above it
// that are missing, each 0700), readable by this user alone (0600), then removes this user's oldest
// reports there beyond KeptReports; other files, and other users' reports, are left alone. False, with
// the reason in `problem`, when the report could not be written.
bool WriteRunReport(const QString& folder, const QString& fileName, std::string_view text, QString& problem);

// At each failure that opens a dialog: the report of the session's ErrorCode into the folder that
// --report gave, if one was given. A report that cannot be written does not stop the wizard: the first
// time for a folder, one warning line on standard error says why.
void ReportFailure();
