#pragma once
#include <string>
#include <vector>

namespace ferro::persistence {

// The saved manager timers of one world, "Workers_W" + world: one element per running timer.
struct WorkersSave {
    struct Element {
        int id = 0;
        std::string dt;  // start time, the decimal text of a 64-bit date-time stamp
    };
    std::vector<Element> allWorkers;

    std::string ToJson() const;
    // False with a one-line reason when the text is no such record.
    static bool FromJson(const std::string& pText, WorkersSave& pOut, std::string& pReason);
    // Readable, and every start time a date-time stamp.
    static bool CheckRecord(const std::string& pText, std::string& pReason);
};

}  // namespace ferro::persistence
