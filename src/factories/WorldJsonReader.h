#pragma once
#include <climits>
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Vec.h"

namespace ferro::factories {

// Reads the typed members of a world file and words the errors: "<file>: <JSON path>: <problem>".
// Every check answers false once it has failed, with the error set.
class WorldJsonReader {
  public:
    WorldJsonReader(const std::string& pSource, std::string& pError) : source_(pSource), error_(pError) {}

    bool Fail(const std::string& pPath, const std::string& pProblem);
    // An error already worded in full (by the balancing loader).
    bool SetError(const std::string& pError);
    const std::string& source() const { return source_; }
    bool Expected(const std::string& pPath, const std::string& pWhat, const nlohmann::json& pGot);

    static std::string Join(const std::string& pPath, const std::string& pName);
    static std::string Join(const std::string& pPath, std::size_t pIndex);

    // The member, or null when absent; a missing required member fails.
    const nlohmann::json* Member(const nlohmann::json& pObject, const std::string& pPath, const char* pName,
                                 bool pRequired);

    bool Object(const nlohmann::json& pValue, const std::string& pPath);
    bool Array(const nlohmann::json& pValue, const std::string& pPath);

    // Absent optional members leave pOut as it is.
    bool Int(const nlohmann::json& pObject, const std::string& pPath, const char* pName, int& pOut,
             bool pRequired, long long pMin = INT_MIN, long long pMax = INT_MAX);
    bool IntValue(const nlohmann::json& pValue, const std::string& pPath, int& pOut, long long pMin = INT_MIN,
                  long long pMax = INT_MAX);
    bool Number(const nlohmann::json& pObject, const std::string& pPath, const char* pName, double& pOut,
                bool pRequired, bool pPositive, bool pNonNegative = false);
    bool Bool(const nlohmann::json& pObject, const std::string& pPath, const char* pName, bool& pOut,
              bool pRequired);
    bool Text(const nlohmann::json& pObject, const std::string& pPath, const char* pName, std::string& pOut,
              bool pRequired, bool pNonEmpty = true);
    // A map point [x, y] on the ground or [x, y, z].
    bool PointValue(const nlohmann::json& pValue, const std::string& pPath, platform::Vec3& pOut);
    bool Point(const nlohmann::json& pObject, const std::string& pPath, const char* pName,
               platform::Vec3& pOut, bool pRequired);
    // An optional point that, when present, must be one.
    bool OptionalPoint(const nlohmann::json& pObject, const std::string& pPath, const char* pName,
                       std::optional<platform::Vec3>& pOut);

  private:
    const std::string& source_;
    std::string& error_;
};

}  // namespace ferro::factories
