/*
 * Logs the stages of a run and keeps them in memory. Done and Note both end in LogAndRecord, which
 * writes the log line and hands the same step to the record of the process.
 */
#include "app/RunRecord.h"

#include "app/RouterText.h"

#include <QLoggingCategory>
#include <algorithm>

namespace {

void LogAndRecord(const QLoggingCategory& category, RecordedStep step) {
    std::string line = step.Asked + ": " + step.Concluded;
    if (step.DurationMs >= 0) {
        line += " (" + std::to_string(step.DurationMs) + " ms)";
    }
    // The category may be off and print nothing; the step is recorded all the same, so reports do
    // not depend on --verbose.
    qCInfo(category).noquote() << FromSystemText(line);
    step.Category = category.categoryName();
    CurrentRunRecord().AddStep(std::move(step));
}

} // namespace

void RunRecord::AddStep(RecordedStep step) {
    // Step 201 pushes out step 1 and raises the count to 1.
    if (steps_.size() == StepCapacity) {
        steps_.pop_front();
        ++droppedSteps_;
    }
    steps_.push_back(std::move(step));
}

void RunRecord::SetPageMarkers(const std::string& page, std::string markers) {
    const auto entry = std::find_if(pageMarkers_.begin(), pageMarkers_.end(),
                                    [&page](const auto& known) { return known.first == page; });
    if (entry != pageMarkers_.end()) {
        entry->second = std::move(markers);
    } else {
        pageMarkers_.emplace_back(page, std::move(markers));
    }
}

RunRecord& CurrentRunRecord() {
    static RunRecord record;
    return record;
}

RunStep::RunStep(const QLoggingCategory& category, std::string asked)
    : category_(&category), asked_(std::move(asked)), startedUtc_(QDateTime::currentDateTimeUtc()) {
    clock_.start();
}

void RunStep::Done(std::string_view concluded) {
    // The asked text is copied, not moved, so a second call adds another full step, again timed
    // from construction.
    LogAndRecord(*category_, {startedUtc_, clock_.elapsed(), {}, asked_, std::string(concluded)});
}

void RunStep::Note(const QLoggingCategory& category, std::string asked, std::string_view concluded) {
    LogAndRecord(category,
                 {QDateTime::currentDateTimeUtc(), -1, {}, std::move(asked), std::string(concluded)});
}
