/*
 * Turns the list of running timers into JSON text and back. Reading goes through a JsonReader that
 * is handed the caller's pReason for its messages. A record is filled aside and moved to the
 * caller only once the whole text has been read, so a failed read leaves the caller's record as it
 * was.
 */
#include "persistence/WorkersSave.h"

#include <nlohmann/json.hpp>

#include "persistence/DateTimeStamp.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

std::string WorkersSave::ToJson() const {
    nlohmann::ordered_json j;
    j["allWorkers"] = nlohmann::ordered_json::array();
    for (const Element& element : allWorkers) {
        nlohmann::ordered_json e;
        e["id"] = element.id;
        e["dt"] = element.dt;
        j["allWorkers"].push_back(std::move(e));
    }
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool WorkersSave::FromJson(const std::string& pText, WorkersSave& pOut, std::string& pReason) {
    platform::JsonReader read("", pReason);
    nlohmann::json j;
    if (!read.ParseObject(pText, j)) return false;
    WorkersSave record;
    const nlohmann::json* list = nullptr;
    // An absent list reads as no timers, but a null or another non-array fails.
    if (!read.List(j, "", "allWorkers", list, false)) return false;
    if (list != nullptr) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string path = platform::JsonReader::Join("/allWorkers", i);
            const nlohmann::json& value = (*list)[i];
            if (!read.Object(value, path)) return false;
            Element element;
            if (!read.Int(value, path, "id", element.id, true) ||
                !read.Text(value, path, "dt", element.dt, true))
                return false;
            record.allWorkers.push_back(std::move(element));
        }
    }
    pOut = std::move(record);
    return true;
}

bool WorkersSave::CheckRecord(const std::string& pText, std::string& pReason) {
    WorkersSave record;
    if (!FromJson(pText, record, pReason)) return false;
    for (std::size_t i = 0; i < record.allWorkers.size(); ++i) {
        // Only whether the stamp parses counts; the parsed moment is dropped.
        std::int64_t local = 0;
        if (DateTimeStamp::TryParse(record.allWorkers[i].dt, 0, local)) continue;
        pReason = "member \"allWorkers[" + std::to_string(i) + "].dt\" is not a date-time stamp";
        return false;
    }
    return true;
}

}  // namespace ferro::persistence
