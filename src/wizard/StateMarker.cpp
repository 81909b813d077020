/*
 * Tests the text for one marker after another and returns at the first hit, so an answer holding
 * both "1,000" and "2,000" gives Pppoe.
 */
#include "wizard/StateMarker.h"

#include "router/TextHelpers.h"

StateMarker FindStateMarker(std::string_view answer) {
    const std::string_view text = AnswerText(answer);
    if (FindNoCase(text, "-1,000")) {
        return StateMarker::Unrecognised;
    }
    if (FindNoCase(text, "2,000")) {
        return StateMarker::Pppoe;
    }
    if (FindNoCase(text, "1,000")) {
        return StateMarker::DynamicIp;
    }
    return StateMarker::None;
}
