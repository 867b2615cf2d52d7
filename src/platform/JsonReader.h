#pragma once
#include <cfloat>
#include <climits>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Vec.h"

namespace ferro::platform {

// The one reader of the game's JSON: world files, balancing data, saved records and timer
// records. Nothing here throws (texts are parsed with `json::parse(text, nullptr, false)`). Every
// check answers false once it has failed, with the error set in one wording:
//   "<source>: <JSON path>: <problem>", the problem mostly "expected <what>, got <value>".
// The source (a file's path) is left out when empty, as for records, whose key the log line
// names. Paths are JSON pointers, "/" for the whole text.
class JsonReader {
  public:
    using Json = nlohmann::json;
    enum class SIGN { ANY, POSITIVE, NONNEGATIVE };

    JsonReader(std::string pSource, std::string& pError) : source_(std::move(pSource)), error_(pError) {}

    const std::string& source() const { return source_; }
    bool Fail(const std::string& pPath, const std::string& pProblem);
    bool Expected(const std::string& pPath, const std::string& pWhat, const Json& pGot);
    // An error already worded in full (by another reader of the same file).
    bool SetError(const std::string& pError);

    // The text as JSON; a syntax error is "not valid JSON: " + the parser's own message.
    bool Parse(const std::string& pText, Json& pOut);
    // The same, and the text must hold an object.
    bool ParseObject(const std::string& pText, Json& pOut);
    // The file named by the source, read and parsed.
    bool ReadFile(Json& pOut);

    static std::string Join(const std::string& pPath, const std::string& pName);
    static std::string Join(const std::string& pPath, std::size_t pIndex);
    // A value as an error shows it: "an array", "an object", or the value itself, cut to 40
    // characters.
    static std::string Describe(const Json& pValue);
    // What an int check asks for: "a positive integer", "an integer from 0 to 2", ...
    static std::string IntExpectation(long long pMin, long long pMax);

    // The member, or null when absent; a missing required member fails.
    const Json* Member(const Json& pObject, const std::string& pPath, const char* pName, bool pRequired);
    bool Object(const Json& pValue, const std::string& pPath);
    bool Array(const Json& pValue, const std::string& pPath);
    // Refuses members not in pKnown, so that a misspelt setting does not silently fall back to its
    // default.
    bool OnlyKnown(const Json& pObject, const std::string& pPath, std::initializer_list<const char*> pKnown);

    // Values. An int is a JSON integer within [pMin, pMax].
    bool IntValue(const Json& pValue, const std::string& pPath, int& pOut, long long pMin = INT_MIN,
                  long long pMax = INT_MAX);
    // Any finite number of that sign.
    bool NumberValue(const Json& pValue, const std::string& pPath, double& pOut, SIGN pSign = SIGN::ANY);
    bool FloatValue(const Json& pValue, const std::string& pPath, float& pOut, SIGN pSign = SIGN::ANY);
    bool BoolValue(const Json& pValue, const std::string& pPath, bool& pOut);
    bool TextValue(const Json& pValue, const std::string& pPath, std::string& pOut, bool pNonEmpty);
    // A map point [x, y] on the ground or [x, y, z].
    bool PointValue(const Json& pValue, const std::string& pPath, Vec3& pOut);

    // Members: an absent optional member leaves pOut as it is.
    bool Int(const Json& pObject, const std::string& pPath, const char* pName, int& pOut, bool pRequired,
             long long pMin = INT_MIN, long long pMax = INT_MAX);
    bool Number(const Json& pObject, const std::string& pPath, const char* pName, double& pOut,
                bool pRequired, SIGN pSign = SIGN::ANY);
    bool Float(const Json& pObject, const std::string& pPath, const char* pName, float& pOut, bool pRequired,
               SIGN pSign = SIGN::ANY);
    bool Bool(const Json& pObject, const std::string& pPath, const char* pName, bool& pOut, bool pRequired);
    bool Text(const Json& pObject, const std::string& pPath, const char* pName, std::string& pOut,
              bool pRequired, bool pNonEmpty = true);
    bool Point(const Json& pObject, const std::string& pPath, const char* pName, Vec3& pOut, bool pRequired);
    // An optional point that, when present, must be one.
    bool OptionalPoint(const Json& pObject, const std::string& pPath, const char* pName,
                       std::optional<Vec3>& pOut);
    // A list member: pFound points at it, or stays null when it is absent.
    bool List(const Json& pObject, const std::string& pPath, const char* pName, const Json*& pFound,
              bool pRequired = false);

    // A value a record read did not take because it was no finite number or out of its range, and
    // the value used instead. The member is named as a player's support would read it:
    // "allFactoryAreas[2].productionLevel".
    struct Replaced {
        std::string member;
        std::string value;  // as it was stored
        std::string used;
    };
    // Where this reader's record reads note what they replaced; without a list each note goes to
    // the process-wide sink, which the game points at its log (naming the record's key).
    void CollectReplaced(std::vector<Replaced>* pList) { replaced_ = pList; }
    using ReplacedSink = std::function<void(const Replaced&)>;
    static void SetReplacedSink(ReplacedSink pSink);
    void NoteReplaced(const std::string& pPath, const char* pName, const std::string& pValue,
                      const std::string& pUsed);
    // The notes in one line, as a check reports them:
    // member "order" is 1.5, out of range (loads as 0); member ...
    static std::string DescribeReplaced(const std::vector<Replaced>& pNotes);
    // "/allFactoryAreas/2" and "sellCostLevel" as "allFactoryAreas[2].sellCostLevel".
    static std::string MemberName(const std::string& pPath, const char* pName);

    // Saved records take what other writers may have written: an int may be written as 3.0 or
    // 3e0, a null text or list counts as absent, and every member is optional. Every number is
    // checked here, so that no record lets a damaged value into the game: a number that is not
    // whole, not finite or outside [pMin, pMax] leaves pOut at its default and is noted (see
    // Replaced). Only a value of the wrong kind (a text for a number) fails the read.
    bool RecordInt(const Json& pObject, const std::string& pPath, const char* pName, int& pOut,
                   long long pMin = INT_MIN, long long pMax = INT_MAX);
    // The same for a double; null (what JSON writers make of infinities) also counts as damaged.
    bool RecordNumber(const Json& pObject, const std::string& pPath, const char* pName, double& pOut,
                      double pMin = -DBL_MAX, double pMax = DBL_MAX);
    bool RecordText(const Json& pObject, const std::string& pPath, const char* pName, std::string& pOut);
    bool RecordList(const Json& pObject, const std::string& pPath, const char* pName, const Json*& pFound);

  private:
    std::string source_;
    std::string& error_;
    std::vector<Replaced>* replaced_ = nullptr;
};

}  // namespace ferro::platform
