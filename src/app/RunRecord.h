#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLoggingCategory;

// One stage of the run as it was logged: when it began, how long it took, what it asked and what it
// concluded.
struct RecordedStep {
    QDateTime StartedUtc;
    // -1 for a conclusion drawn at once, without a wait of its own.
    qint64 DurationMs = -1;
    // The logging category's name, "orvane.detection" ...
    std::string Category;
    std::string Asked;
    std::string Concluded;
};

// What the run did, for the reports of its failures (RunReport.h): the newest StepCapacity steps and
// what the stages learnt that the session does not keep. In memory only, never written unless a report
// is asked for; read and written on the user-interface thread only.
class RunRecord {
public:
    static constexpr std::size_t StepCapacity = 200;

    void AddStep(RecordedStep step);
    const std::deque<RecordedStep>& Steps() const { return steps_; }
    // How many older steps gave way to newer ones.
    std::size_t DroppedSteps() const { return droppedSteps_; }

    // The markers that the last read of a router page held (never the page itself), one entry per page
    // in the order the pages were first read.
    void SetPageMarkers(const std::string& page, std::string markers);
    const std::vector<std::pair<std::string, std::string>>& PageMarkers() const { return pageMarkers_; }

    // The adapter the detection last worked with (the session keeps its name only for the DHCP
    // messages).
    std::string AdapterName;
    // The browser's proxy as "host:port", empty for none; nothing until the status check asked.
    std::optional<std::string> Proxy;

private:
    std::deque<RecordedStep> steps_;
    std::size_t droppedSteps_ = 0;
    std::vector<std::pair<std::string, std::string>> pageMarkers_;
};

// The record of this process.
RunRecord& CurrentRunRecord();

// A stage being timed from its construction: Done logs it to its category and adds it to the record.
// `asked` and the conclusion are the stage's own words and values; texts from outside go through
// PrintableText (RunLog.h) first.
class RunStep {
public:
    RunStep(const QLoggingCategory& category, std::string asked);

    void Done(std::string_view concluded);
    // A conclusion drawn at once, without a wait of its own.
    static void Note(const QLoggingCategory& category, std::string asked, std::string_view concluded);

private:
    const QLoggingCategory* category_;
    std::string asked_;
    QDateTime startedUtc_;
    QElapsedTimer clock_;
};
