#pragma once
#include <string>
#include <vector>

#include "platform/JsonReader.h"

namespace ferro::persistence {

// The saved form of a wall-clock countdown. Members are written in this order; a reader takes them
// in any order and leaves absent ones at these defaults.
struct Timer {
    std::string dateTime;  // the start moment as a date-time stamp text
    double duration = 0;   // minutes from the start moment to expiry
    double startDuration = 0;
    int skippedCoins = 0;
    int skippedAds = 0;
    int counter = 0;

    std::string ToJson() const;
    // False with a one-line reason when the text is not a JSON object of this layout. The
    // stamp text itself is not checked here.
    // Numbers out of range are replaced (noted in pReplaced, else logged by the game's store).
    static bool FromJson(const std::string& pText, Timer& pRecord, std::string& pReason,
                         std::vector<platform::JsonReader::Replaced>* pReplaced = nullptr);
};

// The saved form of a play-time countdown: the minutes still to run.
struct LiveTimer {
    double startDuration = 0;

    std::string ToJson() const;
    // Writes the record's text into a buffer the caller keeps, so that the per-frame write
    // reuses its memory.
    void WriteJson(std::string& pText) const;
    // The same text for the minutes pStartDuration, in the form a store makes a held record with.
    static void WriteJsonOf(double pStartDuration, std::string& pText);
    static bool FromJson(const std::string& pText, LiveTimer& pRecord, std::string& pReason,
                         std::vector<platform::JsonReader::Replaced>* pReplaced = nullptr);
};

}  // namespace ferro::persistence
